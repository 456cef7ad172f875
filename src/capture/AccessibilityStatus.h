#pragma once

#include "capture/PlatformReads.h"
#include "common/Scheduler.h"

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <memory>

namespace daxo {

// Whether documents and page addresses can be read on this desktop: window
// information must be readable and the desktop's accessibility support
// (org.a11y.Status IsEnabled) switched on, for browsers and editors expose
// their trees only then. Main thread only.
class AccessibilitySupport : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ isEnabled NOTIFY changed)
public:
    using QObject::QObject;

    // Window information can be read at all, asked now.
    virtual bool canReadWindows() = 0;
    // The desktop's accessibility support is on, as last seen.
    virtual bool isEnabled() const = 0;
    // Switches the desktop's accessibility support on or off; false when the
    // desktop refused or cannot be reached. changed() follows a change.
    virtual bool setEnabled(bool on) = 0;

    bool isGranted() { return canReadWindows() && isEnabled(); }

    // While windows cannot be read: what this desktop asks of the user, and
    // the action that does it for them (AccessTrust::advice, grant).
    virtual std::optional<AccessAdvice> windowAdvice() = 0;
    virtual bool grantWindows() = 0;

Q_SIGNALS:
    // Either answer changed.
    void changed();
};

// The accessibility bus launcher's org.a11y.Status on the session bus. Follows
// its PropertiesChanged signal, and polls slowly as well, since launchers that
// never emit it exist; the window answer is rechecked at each poll.
class DBusAccessibilitySupport final : public AccessibilitySupport {
    Q_OBJECT
public:
    static constexpr double pollSeconds = 10;

    // `windows` is asked on the main thread: give it a desktop connection of
    // its own, not the sampler's.
    DBusAccessibilitySupport(std::shared_ptr<AccessTrust> windows, Scheduler& scheduler,
                             QDBusConnection sessionBus = QDBusConnection::sessionBus(), QObject* parent = nullptr);
    ~DBusAccessibilitySupport() override;

    bool canReadWindows() override;
    bool isEnabled() const override { return m_enabled; }
    bool setEnabled(bool on) override;
    // Asks the desktop only while its windows are known to be unreadable.
    std::optional<AccessAdvice> windowAdvice() override
    {
        return m_windowsReadable ? std::nullopt : m_windows->advice();
    }
    bool grantWindows() override;

private Q_SLOTS:
    void onPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

private:
    void poll();
    void readEnabledLater();
    void publish(bool windows, bool enabled);

    std::shared_ptr<AccessTrust> m_windows;
    QDBusConnection m_bus;
    std::unique_ptr<Timer> m_pollTimer;
    bool m_windowsReadable = false;
    bool m_enabled = false;
};

// Answers set by its owner: for tests and for replays of a recorded day.
class StaticAccessibilitySupport final : public AccessibilitySupport {
    Q_OBJECT
public:
    explicit StaticAccessibilitySupport(bool windows = true, bool enabled = true, QObject* parent = nullptr)
        : AccessibilitySupport(parent), m_windows(windows), m_enabled(enabled) {}

    bool canReadWindows() override { return m_windows; }
    bool isEnabled() const override { return m_enabled; }
    bool setEnabled(bool on) override;
    void setCanReadWindows(bool windows);
    // Advice shown while windows cannot be read; granting makes them readable.
    std::optional<AccessAdvice> windowAdvice() override { return m_windows ? std::nullopt : m_advice; }
    bool grantWindows() override;
    void setWindowAdvice(std::optional<AccessAdvice> advice) { m_advice = std::move(advice); }

private:
    bool m_windows;
    bool m_enabled;
    std::optional<AccessAdvice> m_advice;
};

} // namespace daxo
