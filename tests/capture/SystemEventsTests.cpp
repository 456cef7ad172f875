// SystemEvents against a fake logind and fake screen savers on private buses
// that this program starts itself.
#include "capture/SystemEvents.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QProcess>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

using namespace daxo;
using namespace std::chrono_literals;
using Event = SystemEvents::Event;

namespace {

// A bus daemon of our own, gone with the object.
class PrivateBus {
public:
    PrivateBus()
    {
        daemon.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address"});
        if (daemon.waitForReadyRead(10000))
            address = QString::fromUtf8(daemon.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        daemon.terminate();
        daemon.waitForFinished();
    }
    QString address;

private:
    QProcess daemon;
};

const QString sessionObject = QStringLiteral("/org/freedesktop/login1/session/_32");

class FakeSession : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Session")
Q_SIGNALS:
    void Lock();
    void Unlock();
};

class FakeLogind : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    QStringList calls;
    QList<QStringList> inhibitRequests;
    QList<int> inhibitorReadEnds;   // EOF once every copy of the write end is closed

    ~FakeLogind() override
    {
        for (int fd : inhibitorReadEnds)
            ::close(fd);
    }

    bool inhibitorClosed(int index) const
    {
        pollfd p{inhibitorReadEnds.at(index), POLLIN, 0};
        return ::poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLIN));
    }

public Q_SLOTS:
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why,
                                    const QString& mode)
    {
        inhibitRequests.append({what, who, why, mode});
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return {};
        inhibitorReadEnds.append(ends[0]);
        QDBusUnixFileDescriptor out(ends[1]);   // keeps a copy of its own
        ::close(ends[1]);
        return out;
    }
    QDBusObjectPath GetSession(const QString& id)
    {
        calls.append(QStringLiteral("GetSession ") + id);
        return QDBusObjectPath(sessionObject);
    }
    QDBusObjectPath GetSessionByPID(uint pid)
    {
        calls.append(QStringLiteral("GetSessionByPID ") + QString::number(pid));
        return QDBusObjectPath(sessionObject);
    }

Q_SIGNALS:
    void PrepareForSleep(bool start);
    void PrepareForShutdown(bool start);
};

class SystemEventsTest : public ::testing::Test {
protected:
    static inline PrivateBus* systemDaemon = nullptr;
    static inline PrivateBus* sessionDaemon = nullptr;

    static void SetUpTestSuite()
    {
        systemDaemon = new PrivateBus;
        sessionDaemon = new PrivateBus;
        // Before anything in this program opens a bus: the events read these.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", systemDaemon->address.toUtf8());
        qputenv("DBUS_SESSION_BUS_ADDRESS", sessionDaemon->address.toUtf8());
        qunsetenv("XDG_SESSION_ID");
    }
    static void TearDownTestSuite()
    {
        delete systemDaemon;
        delete sessionDaemon;
    }

    void SetUp() override
    {
        ASSERT_FALSE(systemDaemon->address.isEmpty());
        ASSERT_FALSE(sessionDaemon->address.isEmpty());
        static int run = 0;
        ++run;
        systemName = QStringLiteral("fake-system-%1").arg(run);
        sessionName = QStringLiteral("fake-session-%1").arg(run);
        fakeSystem = QDBusConnection::connectToBus(systemDaemon->address, systemName);
        fakeSessionBus = QDBusConnection::connectToBus(sessionDaemon->address, sessionName);
        events.handler = [this](Event e) { received.append(e); };
    }

    void TearDown() override
    {
        events.stop();
        QDBusConnection::disconnectFromBus(systemName);
        QDBusConnection::disconnectFromBus(sessionName);
    }

    void serveLogind()
    {
        ASSERT_TRUE(fakeSystem.registerObject(QStringLiteral("/org/freedesktop/login1"), &logind,
                                              QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
        ASSERT_TRUE(fakeSystem.registerObject(sessionObject, &session, QDBusConnection::ExportAllSignals));
        ASSERT_TRUE(fakeSystem.registerService(QStringLiteral("org.freedesktop.login1")));
    }

    void serveScreenSavers()
    {
        ASSERT_TRUE(fakeSessionBus.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
        ASSERT_TRUE(fakeSessionBus.registerService(QStringLiteral("org.gnome.ScreenSaver")));
    }

    void startAndWaitForSession()
    {
        const qsizetype inhibitors = logind.inhibitRequests.size();
        events.start();
        ASSERT_TRUE(test::waitUntil([&] { return events.sessionPath().has_value(); }));
        ASSERT_TRUE(test::waitUntil([&] { return logind.inhibitRequests.size() == inhibitors + 1; }));
    }

    void sessionActive(bool active)
    {
        auto m = QDBusMessage::createSignal(sessionObject, QStringLiteral("org.freedesktop.DBus.Properties"),
                                            QStringLiteral("PropertiesChanged"));
        m << QStringLiteral("org.freedesktop.login1.Session")
          << QVariantMap{{QStringLiteral("Active"), active}} << QStringList{};
        fakeSystem.send(m);
    }

    void screenSaver(const char* service, const char* path, bool active)
    {
        auto m = QDBusMessage::createSignal(QString::fromLatin1(path), QString::fromLatin1(service),
                                            QStringLiteral("ActiveChanged"));
        m << active;
        fakeSessionBus.send(m);
    }

    bool receives(const QList<Event>& expected)
    {
        test::waitUntil([&] { return received.size() >= expected.size(); });
        test::settle(300ms);
        const bool same = received == expected;
        received.clear();
        return same;
    }

    QString systemName, sessionName;
    QDBusConnection fakeSystem{QString()};
    QDBusConnection fakeSessionBus{QString()};
    FakeLogind logind;
    FakeSession session;
    SystemEvents events;
    QList<Event> received;
};

} // namespace

TEST_F(SystemEventsTest, MapsLogindAndScreenSaverSignals)
{
    serveLogind();
    serveScreenSavers();
    startAndWaitForSession();
    EXPECT_EQ(logind.calls, QStringList{QStringLiteral("GetSessionByPID %1").arg(QCoreApplication::applicationPid())});

    Q_EMIT logind.PrepareForSleep(true);
    Q_EMIT logind.PrepareForSleep(false);
    Q_EMIT session.Lock();
    Q_EMIT session.Unlock();
    sessionActive(false);
    sessionActive(true);
    Q_EMIT logind.PrepareForShutdown(false);   // a cancelled shutdown is nothing
    Q_EMIT logind.PrepareForShutdown(true);
    EXPECT_TRUE(receives({Event::Sleep, Event::Wake, Event::Lock, Event::Unlock, Event::Lock, Event::Unlock,
                          Event::Logout}));

    screenSaver("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", true);
    screenSaver("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", false);
    screenSaver("org.gnome.ScreenSaver", "/org/gnome/ScreenSaver", true);
    screenSaver("org.gnome.ScreenSaver", "/org/gnome/ScreenSaver", false);
    EXPECT_TRUE(receives({Event::Lock, Event::Unlock, Event::Lock, Event::Unlock}));
}

TEST_F(SystemEventsTest, HoldsASleepDelayInhibitorExceptWhileAsleep)
{
    serveLogind();
    startAndWaitForSession();
    ASSERT_EQ(logind.inhibitRequests.size(), 1);
    EXPECT_EQ(logind.inhibitRequests[0][0], "sleep");
    EXPECT_EQ(logind.inhibitRequests[0][1], "DAXO Activity");
    EXPECT_EQ(logind.inhibitRequests[0][3], "delay");
    test::settle(300ms);
    EXPECT_FALSE(logind.inhibitorClosed(0));

    // The sleep event is handled while the inhibitor still holds the machine.
    bool heldDuringHandler = false;
    events.handler = [&](Event e) {
        received.append(e);
        if (e == Event::Sleep)
            heldDuringHandler = !logind.inhibitorClosed(0);
    };
    Q_EMIT logind.PrepareForSleep(true);
    ASSERT_TRUE(test::waitUntil([&] { return logind.inhibitorClosed(0); }));
    EXPECT_TRUE(heldDuringHandler);
    EXPECT_EQ(logind.inhibitRequests.size(), 1);

    Q_EMIT logind.PrepareForSleep(false);
    ASSERT_TRUE(test::waitUntil([&] { return logind.inhibitRequests.size() == 2; }));
    test::settle(300ms);
    EXPECT_FALSE(logind.inhibitorClosed(1));
    EXPECT_TRUE(receives({Event::Sleep, Event::Wake}));

    events.stop();
    EXPECT_TRUE(test::waitUntil([&] { return logind.inhibitorClosed(1); }));
}

TEST_F(SystemEventsTest, DeliversNothingAfterStopAndOnceAfterASecondStart)
{
    serveLogind();
    serveScreenSavers();
    startAndWaitForSession();
    events.start();
    test::settle(300ms);
    EXPECT_EQ(logind.inhibitRequests.size(), 1);
    Q_EMIT session.Lock();
    EXPECT_TRUE(receives({Event::Lock}));
    screenSaver("org.gnome.ScreenSaver", "/org/gnome/ScreenSaver", false);
    EXPECT_TRUE(receives({Event::Unlock}));

    events.stop();
    EXPECT_FALSE(events.isStarted());
    Q_EMIT logind.PrepareForSleep(true);
    Q_EMIT session.Lock();
    sessionActive(false);
    screenSaver("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", true);
    EXPECT_TRUE(receives({}));
    EXPECT_TRUE(logind.inhibitorClosed(0));

    // Started again, it watches again.
    startAndWaitForSession();
    Q_EMIT logind.PrepareForShutdown(true);
    EXPECT_TRUE(receives({Event::Logout}));
}

TEST_F(SystemEventsTest, FindsItsSessionByIdWhenTheEnvironmentNamesIt)
{
    serveLogind();
    qputenv("XDG_SESSION_ID", "c7");
    events.start();
    qunsetenv("XDG_SESSION_ID");
    ASSERT_TRUE(test::waitUntil([&] { return events.sessionPath().has_value(); }));
    EXPECT_EQ(logind.calls, QStringList{"GetSession c7"});
    Q_EMIT session.Lock();
    EXPECT_TRUE(receives({Event::Lock}));
}

TEST_F(SystemEventsTest, ScreenSaversStillCountWithoutLogind)
{
    serveScreenSavers();
    events.start();
    EXPECT_TRUE(events.isStarted());
    screenSaver("org.freedesktop.ScreenSaver", "/ScreenSaver", true);
    EXPECT_TRUE(receives({Event::Lock}));
    EXPECT_EQ(events.sessionPath(), std::nullopt);
}

TEST_F(SystemEventsTest, IgnoresSignalsFromPeersThatDoNotOwnTheName)
{
    serveLogind();
    startAndWaitForSession();
    // An impostor on the same bus that does not own org.freedesktop.login1.
    const QString impostorName = QStringLiteral("impostor");
    QDBusConnection impostor = QDBusConnection::connectToBus(systemDaemon->address, impostorName);
    impostor.send(QDBusMessage::createSignal(sessionObject, QStringLiteral("org.freedesktop.login1.Session"),
                                             QStringLiteral("Lock")));
    auto sleep = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                            QStringLiteral("org.freedesktop.login1.Manager"),
                                            QStringLiteral("PrepareForSleep"));
    sleep << true;
    impostor.send(sleep);
    EXPECT_TRUE(receives({}));
    QDBusConnection::disconnectFromBus(impostorName);
}

#include "SystemEventsTests.moc"
