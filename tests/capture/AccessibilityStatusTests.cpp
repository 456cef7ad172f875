// The desktop's accessibility switch, read and set over D-Bus: against a
// stand-in launcher on a bus of this program's own, and against the real
// accessibility bus launcher of the test desktop when there is one.
#include "capture/AccessibilityStatus.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QTemporaryFile>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

using namespace daxo;

namespace {

struct SettableTrust : AccessTrust {
    bool trusted = true;
    bool isTrusted() override { return trusted; }
};

// A launcher that, like some, never announces a change by itself.
class FakeLauncher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.Status")
    Q_PROPERTY(bool IsEnabled READ isEnabled WRITE setIsEnabled)
public:
    bool isEnabled() const { return enabled; }
    void setIsEnabled(bool on) { enabled = on; }
    std::atomic<bool> enabled = false;
};

// A bus of our own that activates no services: the desktop's accessibility
// launcher would otherwise start on the first call to its name.
class PrivateBus {
public:
    PrivateBus()
    {
        // The desktop's session bus configuration without its service directories.
        QFile session(QStringLiteral("/usr/share/dbus-1/session.conf"));
        if (!session.open(QIODevice::ReadOnly) || !config.open())
            return;
        config.write(session.readAll().replace("<standard_session_servicedirs />", ""));
        config.close();
        daemon.start(QStringLiteral("dbus-daemon"),
                     {"--nofork", "--print-address", QStringLiteral("--config-file=") + config.fileName()});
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
    QTemporaryFile config;
    QProcess daemon;
};

void announce(QDBusConnection bus, bool enabled)
{
    auto m = QDBusMessage::createSignal(QStringLiteral("/org/a11y/bus"),
                                        QStringLiteral("org.freedesktop.DBus.Properties"),
                                        QStringLiteral("PropertiesChanged"));
    m << QStringLiteral("org.a11y.Status") << QVariantMap{{QStringLiteral("IsEnabled"), enabled}} << QStringList{};
    bus.send(m);
}

class AccessibilityStatusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(daemon.address.isEmpty());
        static int run = 0;
        ++run;
        launcherName = QStringLiteral("launcher-%1").arg(run);
        clientName = QStringLiteral("client-%1").arg(run);
        launcherBus = QDBusConnection::connectToBus(daemon.address, launcherName);
        clientBus = QDBusConnection::connectToBus(daemon.address, clientName);
        ASSERT_TRUE(launcherBus.isConnected() && clientBus.isConnected());
        // The support blocks on its calls: the launcher answers from a thread
        // of its own.
        launcherThread.start();
        launcher.moveToThread(&launcherThread);
    }
    void TearDown() override
    {
        launcherBus.unregisterObject(QStringLiteral("/org/a11y/bus"));
        launcherThread.quit();
        launcherThread.wait();
        QDBusConnection::disconnectFromBus(launcherName);
        QDBusConnection::disconnectFromBus(clientName);
    }
    void serve()
    {
        ASSERT_TRUE(launcherBus.registerObject(QStringLiteral("/org/a11y/bus"), &launcher,
                                               QDBusConnection::ExportAllProperties));
        ASSERT_TRUE(launcherBus.registerService(QStringLiteral("org.a11y.Bus")));
    }

    PrivateBus daemon;
    QString launcherName, clientName;
    QThread launcherThread;
    QDBusConnection launcherBus{QString()};
    QDBusConnection clientBus{QString()};
    FakeLauncher launcher;
    std::shared_ptr<SettableTrust> trust = std::make_shared<SettableTrust>();
    ManualClock clock;
    ManualScheduler scheduler{&clock};
};

TEST_F(AccessibilityStatusTest, ReadsSetsAndFollowsTheSwitch)
{
    launcher.enabled = true;
    serve();
    DBusAccessibilitySupport support(trust, scheduler, clientBus);
    EXPECT_TRUE(support.isEnabled());
    EXPECT_TRUE(support.isGranted());
    int changes = 0;
    QObject::connect(&support, &AccessibilitySupport::changed, [&] { ++changes; });

    // Turned off from here: the launcher holds it, one change is told.
    EXPECT_TRUE(support.setEnabled(false));
    EXPECT_FALSE(launcher.enabled);
    EXPECT_FALSE(support.isEnabled());
    EXPECT_FALSE(support.isGranted());
    EXPECT_EQ(changes, 1);

    // Turned on elsewhere and announced: followed without a poll.
    launcher.enabled = true;
    announce(launcherBus, true);
    ASSERT_TRUE(test::waitUntil([&] { return support.isEnabled(); }));
    EXPECT_EQ(changes, 2);

    // Turned off elsewhere and not announced: the poll finds it.
    launcher.enabled = false;
    scheduler.advance(DBusAccessibilitySupport::pollSeconds);
    ASSERT_TRUE(test::waitUntil([&] { return !support.isEnabled(); }));
    EXPECT_EQ(changes, 3);

    // Windows that can no longer be read are seen at once when asked, and
    // granted needs both.
    launcher.enabled = true;
    announce(launcherBus, true);
    ASSERT_TRUE(test::waitUntil([&] { return support.isEnabled(); }));
    trust->trusted = false;
    EXPECT_FALSE(support.isGranted());
    EXPECT_EQ(changes, 5);
}

TEST_F(AccessibilityStatusTest, WithoutALauncherNothingIsGranted)
{
    DBusAccessibilitySupport support(trust, scheduler, clientBus);
    EXPECT_FALSE(support.isEnabled());
    EXPECT_FALSE(support.isGranted());
    EXPECT_FALSE(support.setEnabled(true));

    // A launcher that comes later is found by the poll.
    launcher.enabled = true;
    serve();
    scheduler.advance(DBusAccessibilitySupport::pollSeconds);
    ASSERT_TRUE(test::waitUntil([&] { return support.isEnabled(); }));
}

TEST(AccessibilityStatusDesktop, TurnsTheDesktopsAccessibilityOnAndOff)
{
    QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected() || !session.interface()->isServiceRegistered(QStringLiteral("org.a11y.Bus")))
        GTEST_SKIP() << "no accessibility bus launcher on the session bus";
    ManualClock clock;
    ManualScheduler scheduler(&clock);
    DBusAccessibilitySupport support(std::make_shared<SettableTrust>(), scheduler);
    const bool before = support.isEnabled();

    // Another client flips it: the launcher's own announcement reaches us.
    const QString other = QStringLiteral("other-client");
    QDBusConnection otherBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, other);
    auto set = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                              QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    set << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled") << QVariant::fromValue(QDBusVariant(!before));
    ASSERT_EQ(otherBus.call(set).type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(test::waitUntil([&] { return support.isEnabled() == !before; }));

    EXPECT_TRUE(support.setEnabled(before));
    EXPECT_EQ(support.isEnabled(), before);
    DBusAccessibilitySupport fresh(std::make_shared<SettableTrust>(), scheduler);
    EXPECT_EQ(fresh.isEnabled(), before);
    QDBusConnection::disconnectFromBus(other);
}

} // namespace

#include "AccessibilityStatusTests.moc"
