// Notices through a notification service on the session bus: python3-dbusmock's
// notification daemon, which logs every call it receives.
#include "app/DesktopNotifications.h"
#include "backend/Keychain.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace daxo;

namespace {

// The desktop notification service's bus name and object path; the mock registers both.
const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");

// Runs the mock notification daemon as a child process for the object's lifetime, logging to a
// file in its own temporary directory.
class NotificationService {
public:
    // `capabilities`: what the service says it can show.
    explicit NotificationService(const QString& capabilities)
    {
        // -l names the log file, and -p passes the capabilities to the template as JSON
        // parameters.
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--template"),
                         QStringLiteral("notification_daemon"), QStringLiteral("-l"), log(), QStringLiteral("-p"),
                         QStringLiteral(R"({"capabilities": "%1"})").arg(capabilities)});
        m_process.waitForStarted();
        // Ready once the bus name is registered, after up to ten seconds; tests assert on it
        // before use.
        m_ready = QTest::qWaitFor(
            [] { return QDBusConnection::sessionBus().interface()->isServiceRegistered(service).value(); }, 10000);
    }
    ~NotificationService()
    {
        // Waits up to five seconds so the next case can register the same bus name again.
        m_process.terminate();
        m_process.waitForFinished(5000);
    }

    bool ready() const { return m_ready; }
    QString log() const { return m_dir.filePath(QStringLiteral("calls.log")); }
    // The Notify calls received, one line each.
    QStringList notices() const
    {
        QFile file(log());
        file.open(QIODevice::ReadOnly);
        // Keeps only the lines for the Notify method and drops the other logged calls.
        return QString::fromUtf8(file.readAll()).split(u'\n').filter(QStringLiteral(" Notify "));
    }
    // The user chooses `key` on notice `id`.
    void invoke(uint id, const QString& key) const
    {
        // Asks the mock, over its own interface, to emit ActionInvoked as if the service sent it,
        // with signature "us": notice id, then action key.
        QDBusMessage emit = QDBusMessage::createMethodCall(service, path, QStringLiteral("org.freedesktop.DBus.Mock"),
                                                           QStringLiteral("EmitSignal"));
        emit << service << QStringLiteral("ActionInvoked") << QStringLiteral("us")
             << QVariantList{QVariant::fromValue(QDBusVariant(id)), QVariant::fromValue(QDBusVariant(key))};
        const QDBusMessage reply = QDBusConnection::sessionBus().call(emit);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    bool m_ready = false;
};

} // namespace

TEST(DesktopNotifications, ANoticeIsPlainTextReplacesTheLastAndOnlyItsOwnActionsArrive)
{
    if (!SecretServiceKeychainBackend::sessionBusAvailable())
        GTEST_SKIP() << "no session bus";
    // The exit code of a one-line import tells whether the mock is installed.
    if (QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import dbusmock")}) != 0)
        GTEST_SKIP() << "needs python3-dbusmock";
    const QString notes = QStringLiteral("Faster <b>sync</b> & <a href=\"https://elsewhere.example\">more</a>");
    // Where the service announces body-markup, the notes are escaped so their tags show as text;
    // without it they are sent unchanged.
    const struct {
        QString capabilities;
        QString body; // as the service receives it
    } cases[] = {
        {QStringLiteral("body body-markup actions"),
         QStringLiteral("Faster &lt;b&gt;sync&lt;/b&gt; &amp; &lt;a href=&quot;https://elsewhere.example&quot;&gt;more&lt;/a&gt;")},
        {QStringLiteral("body actions"), notes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.capabilities.toStdString());
        // Each case starts its own daemon, so notice numbering starts again at 1.
        NotificationService daemon(c.capabilities);
        ASSERT_TRUE(daemon.ready());
        DesktopNotifications notifications(QDBusConnection::sessionBus());
        QSignalSpy actions(&notifications, &DesktopNotifications::actionInvoked);

        notifications.show(QStringLiteral("DAXO 9.9.9 is available"), notes,
                           {QStringLiteral("download"), QStringLiteral("Download")});
        ASSERT_TRUE(QTest::qWaitFor([&] { return daemon.notices().size() == 1; }, 5000));
        const QString first = daemon.notices().first();
        // App name, a replaces-id of 0 for a first notice, the desktop entry and the summary
        // appear in this order.
        EXPECT_TRUE(first.contains(QStringLiteral("\"DAXO\" 0 \"app.daxo.Activity\" \"DAXO 9.9.9 is available\"")))
            << first.toStdString();
        EXPECT_TRUE(first.contains(u'"' + c.body + u'"')) << first.toStdString();
        EXPECT_TRUE(first.contains(QStringLiteral("[\"download\", \"Download\"]"))) << first.toStdString();

        // The user reads the notice, then chooses. The mock numbers its
        // notices from 1: ours is 1, another program's 7.
        QTest::qWait(300);
        // The other program's choice must not arrive; only id 1, ours, becomes actionInvoked.
        daemon.invoke(7, QStringLiteral("download"));
        daemon.invoke(1, QStringLiteral("download"));
        ASSERT_TRUE(actions.wait(5000));
        // A short extra wait gives a second, wrong signal time to arrive before the count is
        // checked.
        QTest::qWait(100);
        ASSERT_EQ(actions.size(), 1);
        EXPECT_EQ(actions[0][0].toString(), QStringLiteral("download"));

        // No actions and an empty body; its replaces-id must be 1, the id of the first notice.
        notifications.show(QStringLiteral("DAXO 9.9.10 is available"), QString());
        ASSERT_TRUE(QTest::qWaitFor([&] { return daemon.notices().size() == 2; }, 5000));
        EXPECT_TRUE(daemon.notices()[1].contains(QStringLiteral("\"DAXO\" 1 \"app.daxo.Activity\"")))
            << "replaces the notice shown before: " << daemon.notices()[1].toStdString();
    }
}
