#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace daxo {

// Where the keychain's items live. Accounts are the items' account names;
// the service is fixed by the implementation.
class KeychainBackend {
public:
    enum class Status {
        ok,
        notFound,
        // The store cannot be reached or refused the call (no Secret Service,
        // locked and not unlocked in time, access denied...).
        unavailable,
    };
    struct Lookup {
        Status status = Status::notFound;
        std::optional<QString> value; // set only when status is ok
    };

    virtual ~KeychainBackend() = default;
    virtual Lookup read(const QString& account) = 0;
    virtual Status write(const QString& account, const QString& value) = 0;
    // ok when the item is gone afterwards, also when there was none.
    virtual Status erase(const QString& account) = 0;
    // True when items survive the end of the process.
    virtual bool isPersistent() const = 0;
};

// Items kept in this process's memory only; they end with the process.
class MemoryKeychainBackend final : public KeychainBackend {
public:
    Lookup read(const QString& account) override;
    Status write(const QString& account, const QString& value) override;
    Status erase(const QString& account) override;
    bool isPersistent() const override { return false; }

private:
    std::mutex m_mutex;
    std::map<QString, QString> m_items;
};

// The desktop's Secret Service (GNOME Keyring, KWallet) through libsecret,
// schema "com.tessaline.activity" with the attributes "service" and "account".
// Every call is bounded by `timeoutMs`: libsecret waits forever on an unlock
// prompt nobody answers; a call that runs out is cancelled and reported as
// unavailable.
class SecretServiceKeychainBackend final : public KeychainBackend {
public:
    explicit SecretServiceKeychainBackend(int timeoutMs = 10000);
    Lookup read(const QString& account) override;
    Status write(const QString& account, const QString& value) override;
    Status erase(const QString& account) override;
    bool isPersistent() const override { return true; }

    // Whether a session bus can be reached without starting one: with
    // neither DBUS_SESSION_BUS_ADDRESS nor $XDG_RUNTIME_DIR/bus, D-Bus
    // libraries would autolaunch a bus that outlives the process.
    static bool sessionBusAvailable();

private:
    int m_timeoutMs;
};

// The application's few secrets and identifiers. Synchronous and callable
// from any thread. Failures never throw: reads of an unreachable store give
// no value, so a locked keychain looks signed out.
//
// When the persistent store is unreachable or refuses a call, a memory store
// takes over for the rest of the process (`isPersistent()` turns false and
// `persistentChanged` is emitted once), so that sign-in still works until quit.
// Values never go to a file, the database, the settings or any output.
class Keychain : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool persistent READ isPersistent NOTIFY persistentChanged)

public:
    // In this order: the order in which clearAll() removes them.
    enum class Key { access, refresh, email, deviceKey, deviceUuid };
    static constexpr Key allKeys[] = {Key::access, Key::refresh, Key::email, Key::deviceKey,
                                      Key::deviceUuid};
    static inline const QString serviceName = QStringLiteral("com.tessaline.activity");

    // The item's account name: "access", "refresh", "email", "deviceKey", "deviceUuid".
    static QString accountName(Key key);

    // A keychain over `backend`, falling back to memory when it fails.
    explicit Keychain(std::unique_ptr<KeychainBackend> backend, QObject* parent = nullptr);
    ~Keychain() override;

    std::optional<QString> get(Key key);
    // An absent value removes the item. True when the store accepted the change.
    bool set(Key key, const std::optional<QString>& value);
    // True when the item is gone afterwards (also when there was none).
    bool remove(Key key);
    void clearAll();

    bool isPersistent() const;

    // The desktop's store: the Secret Service when a session bus is there,
    // else memory.
    static std::unique_ptr<KeychainBackend> defaultBackend();

Q_SIGNALS:
    void persistentChanged(bool persistent);

private:
    // Runs `call` on the store; moves to memory for good when the store fails.
    template <typename Call>
    auto run(Call call);

    mutable std::mutex m_mutex;
    std::unique_ptr<KeychainBackend> m_backend;
    std::atomic<bool> m_persistent;
};

} // namespace daxo
