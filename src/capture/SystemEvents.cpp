#include "capture/SystemEvents.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include <unistd.h>

namespace daxo {

namespace {

const QString login1 = QStringLiteral("org.freedesktop.login1");
const QString managerPath = QStringLiteral("/org/freedesktop/login1");
const QString managerInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString sessionInterface = QStringLiteral("org.freedesktop.login1.Session");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
constexpr int callTimeoutMs = 5000;

QDBusMessage managerCall(const QString& method, const QList<QVariant>& args)
{
    auto m = QDBusMessage::createMethodCall(login1, managerPath, managerInterface, method);
    m.setArguments(args);
    return m;
}

} // namespace

SystemEvents::SystemEvents(QObject* parent)
    : SystemEvents(QDBusConnection::systemBus(), QDBusConnection::sessionBus(), parent)
{
}

SystemEvents::SystemEvents(QDBusConnection systemBus, QDBusConnection sessionBus, QObject* parent)
    : QObject(parent)
    , systemBus(std::move(systemBus))
    , sessionBus(std::move(sessionBus))
{
}

SystemEvents::~SystemEvents()
{
    stop();
}

void SystemEvents::start()
{
    if (started)
        return;
    started = true;
    ++generation;
    const Registration registrations[] = {
        {true, login1, managerPath, managerInterface, QStringLiteral("PrepareForSleep"),
         SLOT(onPrepareForSleep(bool))},
        {true, login1, managerPath, managerInterface, QStringLiteral("PrepareForShutdown"),
         SLOT(onPrepareForShutdown(bool))},
        // Any path: KDE speaks on /ScreenSaver as well.
        {false, QStringLiteral("org.freedesktop.ScreenSaver"), QString(), QStringLiteral("org.freedesktop.ScreenSaver"),
         QStringLiteral("ActiveChanged"), SLOT(onScreenSaverActiveChanged(bool))},
        {false, QStringLiteral("org.gnome.ScreenSaver"), QString(), QStringLiteral("org.gnome.ScreenSaver"),
         QStringLiteral("ActiveChanged"), SLOT(onScreenSaverActiveChanged(bool))},
    };
    for (const Registration& r : registrations)
        watch(r);
    takeInhibitor();
    resolveSession();
}

void SystemEvents::stop()
{
    for (const Registration& r : std::as_const(tokens)) {
        QDBusConnection& bus = r.onSystemBus ? systemBus : sessionBus;
        bus.disconnect(r.service, r.path, r.interface, r.name, this, r.slot);
    }
    tokens.clear();
    inhibitor.reset();
    session.reset();
    started = false;
    ++generation;
    ++inhibitorGeneration;
}

void SystemEvents::watch(const Registration& r)
{
    QDBusConnection& bus = r.onSystemBus ? systemBus : sessionBus;
    // The service name makes the bus check the sender: only the name's owner
    // can raise these events.
    if (bus.connect(r.service, r.path, r.interface, r.name, this, r.slot))
        tokens.append(r);
}

void SystemEvents::deliver(Event event)
{
    if (started && handler)
        handler(event);
}

void SystemEvents::takeInhibitor()
{
    const auto call = systemBus.asyncCall(
        managerCall(QStringLiteral("Inhibit"),
                    {QStringLiteral("sleep"), QStringLiteral("DAXO Activity"),
                     QStringLiteral("Storing the activity in progress"), QStringLiteral("delay")}),
        callTimeoutMs);
    auto* watcher = new QDBusPendingCallWatcher(call, this);
    const quint64 asked = inhibitorGeneration;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, asked] {
        watcher->deleteLater();
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *watcher;
        // An answer after stop() or during sleep is dropped, which closes it.
        if (asked == inhibitorGeneration && reply.isValid() && reply.value().isValid())
            inhibitor = reply.value();
    });
}

void SystemEvents::resolveSession()
{
    const QString id = qEnvironmentVariable("XDG_SESSION_ID");
    const QDBusMessage call = id.isEmpty()
        ? managerCall(QStringLiteral("GetSessionByPID"), {QVariant::fromValue(uint(::getpid()))})
        : managerCall(QStringLiteral("GetSession"), {id});
    auto* watcher = new QDBusPendingCallWatcher(systemBus.asyncCall(call, callTimeoutMs), this);
    const quint64 asked = generation;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, asked] {
        watcher->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
        if (asked != generation)
            return;
        if (reply.isValid())
            watchSession(reply.value().path());
        else
            fallBackToDisplaySession(asked);
    });
}

// A process started outside the login session (a user service, say) watches
// the user's graphical session instead.
void SystemEvents::fallBackToDisplaySession(quint64 asked)
{
    const auto userCall = managerCall(QStringLiteral("GetUser"), {QVariant::fromValue(uint(::getuid()))});
    auto* watcher = new QDBusPendingCallWatcher(systemBus.asyncCall(userCall, callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, asked] {
        watcher->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> user = *watcher;
        if (asked != generation || !user.isValid())
            return;
        auto get = QDBusMessage::createMethodCall(login1, user.value().path(), propertiesInterface,
                                                  QStringLiteral("Get"));
        get.setArguments({QStringLiteral("org.freedesktop.login1.User"), QStringLiteral("Display")});
        auto* displayWatcher = new QDBusPendingCallWatcher(systemBus.asyncCall(get, callTimeoutMs), this);
        connect(displayWatcher, &QDBusPendingCallWatcher::finished, this, [this, displayWatcher, asked] {
            displayWatcher->deleteLater();
            const QDBusPendingReply<QDBusVariant> display = *displayWatcher;
            if (asked != generation || !display.isValid())
                return;
            // Display is (session id, object path); "/" when there is none.
            const auto arg = display.value().variant().value<QDBusArgument>();
            QString id;
            QDBusObjectPath path;
            if (arg.currentSignature() != QLatin1String("(so)"))
                return;
            arg.beginStructure();
            arg >> id >> path;
            arg.endStructure();
            if (path.path() != QLatin1String("/"))
                watchSession(path.path());
        });
    });
}

void SystemEvents::watchSession(const QString& path)
{
    session = path;
    watch({true, login1, path, sessionInterface, QStringLiteral("Lock"), SLOT(onSessionLock())});
    watch({true, login1, path, sessionInterface, QStringLiteral("Unlock"), SLOT(onSessionUnlock())});
    watch({true, login1, path, propertiesInterface, QStringLiteral("PropertiesChanged"),
           SLOT(onSessionPropertiesChanged(QString, QVariantMap, QStringList))});
}

void SystemEvents::onPrepareForSleep(bool beforeSleep)
{
    if (!started)
        return;
    if (beforeSleep) {
        deliver(Event::Sleep);
        // Handled: let the machine sleep, and ignore an inhibitor still on its way.
        inhibitor.reset();
        ++inhibitorGeneration;
    } else {
        deliver(Event::Wake);
        takeInhibitor();
    }
}

void SystemEvents::onPrepareForShutdown(bool beforeShutdown)
{
    if (beforeShutdown)
        deliver(Event::Logout);
}

void SystemEvents::onSessionLock()
{
    deliver(Event::Lock);
}

void SystemEvents::onSessionUnlock()
{
    deliver(Event::Unlock);
}

void SystemEvents::onSessionPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                              const QStringList& invalidated)
{
    if (interface != sessionInterface)
        return;
    const auto active = changed.constFind(QStringLiteral("Active"));
    if (active != changed.constEnd()) {
        deliver(active->toBool() ? Event::Unlock : Event::Lock);
        return;
    }
    if (!invalidated.contains(QStringLiteral("Active")) || !session)
        return;
    auto get = QDBusMessage::createMethodCall(login1, *session, propertiesInterface, QStringLiteral("Get"));
    get.setArguments({sessionInterface, QStringLiteral("Active")});
    auto* watcher = new QDBusPendingCallWatcher(systemBus.asyncCall(get, callTimeoutMs), this);
    const quint64 asked = generation;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, asked] {
        watcher->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *watcher;
        if (asked == generation && reply.isValid())
            deliver(reply.value().variant().toBool() ? Event::Unlock : Event::Lock);
    });
}

void SystemEvents::onScreenSaverActiveChanged(bool active)
{
    deliver(active ? Event::Lock : Event::Unlock);
}

} // namespace daxo
