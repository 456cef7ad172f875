#pragma once

#include "capture/SystemEventSource.h"

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace daxo {

// Turns the desktop's sleep, wake, lock, unlock and log-out notifications
// into one small event type. Sources: logind on the system bus (sleep and
// wake, this session's Lock/Unlock and Active, shutdown) and the screen
// savers' ActiveChanged on the session bus.
//
// While started it holds a logind "delay" sleep inhibitor, so that the
// handler runs before the machine sleeps; the inhibitor is released once the
// sleep event is handled and taken again on wake.
class SystemEvents : public QObject, public SystemEventSource {
    Q_OBJECT
public:
    using Event = SystemEvent;

    // The system and session buses named by the environment
    // (DBUS_SYSTEM_BUS_ADDRESS, DBUS_SESSION_BUS_ADDRESS).
    explicit SystemEvents(QObject* parent = nullptr);
    SystemEvents(QDBusConnection systemBus, QDBusConnection sessionBus, QObject* parent = nullptr);
    ~SystemEvents() override;

    // Watches every source; a second start() while started changes nothing.
    void start() override;
    // Stops watching, releases the inhibitor; no event is delivered after it.
    void stop() override;
    bool isStarted() const { return started; }
    // This login session's object path, once logind has named it.
    std::optional<QString> sessionPath() const { return session; }

private Q_SLOTS:
    void onPrepareForSleep(bool beforeSleep);
    void onPrepareForShutdown(bool beforeShutdown);
    void onSessionLock();
    void onSessionUnlock();
    void onSessionPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                    const QStringList& invalidated);
    void onScreenSaverActiveChanged(bool active);

private:
    struct Registration {
        bool onSystemBus;
        QString service, path, interface, name;
        const char* slot;
    };

    QDBusConnection systemBus;
    QDBusConnection sessionBus;
    QList<Registration> tokens;
    std::optional<QDBusUnixFileDescriptor> inhibitor;
    std::optional<QString> session;
    bool started = false;
    // Answers to calls made before the last start or stop are stale; so are
    // inhibitors asked for before the last sleep.
    quint64 generation = 0;
    quint64 inhibitorGeneration = 0;

    void deliver(Event event);
    void watch(const Registration& r);
    void takeInhibitor();
    void resolveSession();
    void watchSession(const QString& path);
    void fallBackToDisplaySession(quint64 asked);
};

} // namespace daxo
