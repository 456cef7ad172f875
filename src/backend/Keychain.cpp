/*
 * Implements the memory store and the keychain that wraps whichever store it is given. Every
 * keychain call goes through run(), which holds the keychain's mutex and calls the store. On the
 * first unavailable result from a persistent store, run() swaps in a memory store, repeats the
 * call there and signals the change after unlocking. A read that ends in anything but ok gives no
 * value.
 */
#include "backend/Keychain.h"

namespace daxo {

// ---- memory --------------------------------------------------------------

KeychainBackend::Lookup MemoryKeychainBackend::read(const QString& account)
{
    // The memory store has its own mutex, so it stays callable from any thread even when it is
    // used without the keychain.
    std::lock_guard lock(m_mutex);
    const auto it = m_items.find(account);
    if (it == m_items.end())
        return {Status::notFound, std::nullopt};
    return {Status::ok, it->second};
}

KeychainBackend::Status MemoryKeychainBackend::write(const QString& account, const QString& value)
{
    std::lock_guard lock(m_mutex);
    m_items[account] = value;
    return Status::ok;
}

KeychainBackend::Status MemoryKeychainBackend::erase(const QString& account)
{
    std::lock_guard lock(m_mutex);
    // Erasing an account that is not there changes nothing and still reports ok, as the backend
    // contract asks.
    m_items.erase(account);
    return Status::ok;
}

// ---- keychain ------------------------------------------------------------

QString Keychain::accountName(Key key)
{
    switch (key) {
    case Key::access: return QStringLiteral("access");
    case Key::refresh: return QStringLiteral("refresh");
    case Key::email: return QStringLiteral("email");
    case Key::deviceKey: return QStringLiteral("deviceKey");
    case Key::deviceUuid: return QStringLiteral("deviceUuid");
    }
    Q_UNREACHABLE();
}

Keychain::Keychain(std::unique_ptr<KeychainBackend> backend, QObject* parent)
    : QObject(parent), m_backend(std::move(backend)), m_persistent(m_backend->isPersistent())
{
}

Keychain::~Keychain() = default;

bool Keychain::isPersistent() const
{
    // The flag is atomic, so it can be read without taking m_mutex.
    return m_persistent.load();
}

namespace {
// These overloads let run() check the status of both writes (a bare Status) and reads (a Lookup).
KeychainBackend::Status statusOf(KeychainBackend::Status s)
{
    return s;
}
KeychainBackend::Status statusOf(const KeychainBackend::Lookup& l)
{
    return l.status;
}
} // namespace

template <typename Call>
auto Keychain::run(Call call)
{
    bool fellBack = false;
    auto result = [&] {
        std::lock_guard lock(m_mutex);
        auto r = call(*m_backend);
        // Only a persistent store triggers the swap, so once memory has taken over there is never
        // a second fallback.
        if (statusOf(r) == KeychainBackend::Status::unavailable && m_backend->isPersistent()) {
            // Once the store has failed, sign-in lives in memory until quit
            // rather than flapping between two stores that disagree.
            m_backend = std::make_unique<MemoryKeychainBackend>();
            m_persistent = false;
            fellBack = true;
            // The new memory store starts empty, so a read retried here finds nothing and the
            // keychain looks signed out.
            r = call(*m_backend);
        }
        return r;
    }();
    // Emitted after the lock is released, so a directly connected slot that calls back into the
    // keychain does not block on m_mutex.
    if (fellBack)
        Q_EMIT persistentChanged(false);
    return result;
}

std::optional<QString> Keychain::get(Key key)
{
    const auto account = accountName(key);
    const auto result = run([&](KeychainBackend& b) { return b.read(account); });
    // notFound and unavailable both give no value.
    return result.status == KeychainBackend::Status::ok ? result.value : std::nullopt;
}

bool Keychain::set(Key key, const std::optional<QString>& value)
{
    if (!value)
        return remove(key);
    const auto account = accountName(key);
    return run([&](KeychainBackend& b) { return b.write(account, *value); })
        == KeychainBackend::Status::ok;
}

bool Keychain::remove(Key key)
{
    const auto account = accountName(key);
    return run([&](KeychainBackend& b) { return b.erase(account); })
        == KeychainBackend::Status::ok;
}

void Keychain::clearAll()
{
    // Keeps going past a failed removal; results are not reported.
    for (const Key key : allKeys)
        remove(key);
}

std::unique_ptr<KeychainBackend> Keychain::defaultBackend()
{
    if (SecretServiceKeychainBackend::sessionBusAvailable())
        return std::make_unique<SecretServiceKeychainBackend>();
    return std::make_unique<MemoryKeychainBackend>();
}

} // namespace daxo
