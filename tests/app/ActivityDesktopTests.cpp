// The real daxo-activity under the test desktop: tray embedding, single
// instance, daxoctl over D-Bus and termination by signal.
#include "backend/APIClient.h"
#include "backend/Keychain.h"
#include "backend/WaitFor.h"
#include "support/Daxoctl.h"
#include "support/DevService.h"
#include "support/Wait.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <csignal>
#include <functional>
#include <optional>

using namespace daxo;
using namespace std::chrono_literals;

namespace {

// Reads the display's window tree.
class Display {
public:
    // A null display name makes xcb use the DISPLAY environment variable. ok() reports whether
    // that connection failed.
    Display() : m_connection(xcb_connect(nullptr, nullptr)) {}
    ~Display() { xcb_disconnect(m_connection); }
    bool ok() const { return !xcb_connection_has_error(m_connection); }
    // Uses the root window of the first screen only.
    xcb_window_t root() const { return xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root; }

    // WM_CLASS holds the instance and class names separated by NULs, so contains() matches either
    // name.
    QByteArray wmClass(xcb_window_t window) const { return property(window, XCB_ATOM_WM_CLASS); }
    QByteArray name(xcb_window_t window) const { return property(window, XCB_ATOM_WM_NAME); }

    // A system tray has taken the display's tray selection.
    bool trayReady() const
    {
        // The name's length excludes the terminating NUL, hence sizeof name - 1. S0 is the tray
        // selection for screen 0.
        const char name[] = "_NET_SYSTEM_TRAY_S0";
        auto* atom = xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, sizeof name - 1, name), nullptr);
        if (!atom)
            return false;
        // The selection counts as owned only when the reply exists and names an owner. Replies are
        // freed with free(), as xcb requires.
        auto* owner = xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, atom->atom), nullptr);
        const bool owned = owner && owner->owner != XCB_NONE;
        free(owner);
        free(atom);
        return owned;
    }

    QList<xcb_window_t> children(xcb_window_t window) const
    {
        QList<xcb_window_t> out;
        // A failed query yields an empty list, so the search treats that window as having no
        // children.
        if (xcb_query_tree_reply_t* tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr)) {
            const xcb_window_t* kids = xcb_query_tree_children(tree);
            for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
                out.append(kids[i]);
            free(tree);
        }
        return out;
    }

    bool viewable(xcb_window_t window) const
    {
        auto* attributes = xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr);
        // A missing reply counts as not viewable. Unmapped or hidden windows still exist in the
        // tree, which is why the map state is checked.
        const bool result = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        free(attributes);
        return result;
    }

    // Whether some window below `top` passes the test.
    bool anyBelow(xcb_window_t top, const std::function<bool(xcb_window_t)>& test) const
    {
        // Depth-first search that calls the test on each child before descending into it, and
        // stops at the first match.
        for (xcb_window_t child : children(top))
            if (test(child) || anyBelow(child, test))
                return true;
        return false;
    }

private:
    QByteArray property(xcb_window_t window, xcb_atom_t atom) const
    {
        // Only properties of type STRING are read, up to 256 32-bit units (1024 bytes). A property
        // of another type comes back with no value, so the result is empty.
        auto* reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, atom, XCB_ATOM_STRING, 0, 256), nullptr);
        QByteArray value;
        if (reply)
            value = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
        free(reply);
        return value;
    }

    xcb_connection_t* m_connection;
};

class ActivityDesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Tray tests need an X display, a session bus and the trayer program, and are skipped
        // otherwise.
        if (qEnvironmentVariableIsEmpty("DISPLAY") || !SecretServiceKeychainBackend::sessionBusAvailable())
            GTEST_SKIP() << "needs the test desktop";
        if (QStandardPaths::findExecutable(QStringLiteral("trayer")).isEmpty())
            GTEST_SKIP() << "needs trayer";
        ASSERT_TRUE(display.ok());
        // A 120×24 pixel tray at the top right of the screen.
        tray.start(QStringLiteral("trayer"), {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                                              QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("pixel"),
                                              QStringLiteral("--width"), QStringLiteral("120"), QStringLiteral("--height"),
                                              QStringLiteral("24")});
        // Waiting for trayer to own the tray selection means the application later finds a tray to
        // embed its icon in.
        ASSERT_TRUE(test::waitUntil([&] { return display.trayReady(); }, 5000ms));
        environment = QProcessEnvironment::systemEnvironment();
        // This test program itself draws offscreen; the application uses the display.
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        // Config and data directories inside the temporary home keep each test's settings and
        // keyring-independent files apart.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        // A reserved .invalid host, so the application contacts no real service unless signInAt
        // replaces these URLs.
        environment.insert(QStringLiteral("DAXO_API_URL"), QStringLiteral("https://daxo.invalid/"));
        environment.insert(QStringLiteral("DAXO_WEB_URL"), QStringLiteral("https://daxo.invalid/"));
    }

    void TearDown() override
    {
        // Kills the application if it is still running, so the next test can start a fresh
        // instance.
        if (app.state() != QProcess::NotRunning) {
            app.kill();
            app.waitForFinished();
        }
        // Keychain entries are cleared only when signInAt created this keychain.
        if (desktopKeychain)
            desktopKeychain->clearAll();
        tray.kill();
        tray.waitForFinished();
    }

    // The application's icon window inside the tray's window, or none.
    xcb_window_t embeddedIcon() const
    {
        xcb_window_t found = XCB_NONE;
        // Finds a window whose WM_CLASS contains "trayer", then any window below it whose class
        // contains "daxo-activity". found holds the first such icon.
        display.anyBelow(display.root(), [&](xcb_window_t w) {
            return display.wmClass(w).contains("trayer") && display.anyBelow(w, [&](xcb_window_t icon) {
                if (!display.wmClass(icon).contains("daxo-activity"))
                    return false;
                found = icon;
                return true;
            });
        });
        return found;
    }
    bool iconEmbedded() const { return embeddedIcon() != XCB_NONE; }

    bool panelShown() const
    {
        // The panel counts as shown when a window named "DAXO" of the application's class is
        // mapped and viewable.
        return display.anyBelow(display.root(), [&](xcb_window_t w) {
            return display.name(w) == "DAXO" && display.wmClass(w).contains("daxo-activity") && display.viewable(w);
        });
    }

    void startApp()
    {
        app.setProcessEnvironment(environment);
        app.start(QStringLiteral(DAXO_ACTIVITY), {});
        // waitForStarted only means the process launched. Callers poll the display or the bus
        // before relying on it.
        ASSERT_TRUE(app.waitForStarted());
    }

    test::DaxoctlRun daxoctl(const QStringList& args) { return test::daxoctl(args); }

    // The local service with its sample studio, signed in to and registered
    // with in the desktop's keyring the application reads, set up.
    void signInAt(test::DevServiceProcess& service)
    {
        // Starts the local service with test controls and the test seed. Its URL then replaces the
        // .invalid ones for the application.
        service.start({"--test-controls", "--seed", DAXO_API_TEST_SEED});
        const QString url = QString::fromStdString(service.url());
        environment.insert(QStringLiteral("DAXO_API_URL"), url);
        environment.insert(QStringLiteral("DAXO_WEB_URL"), url);
        // The same Secret Service backend the application reads. It is kept in a member so
        // TearDown can clear it.
        desktopKeychain.emplace(std::make_unique<SecretServiceKeychainBackend>());
        APIClient client(ServiceConfig{url, url, std::nullopt}, *desktopKeychain);
        const QString email = QStringLiteral("studio@example.test");
        // The sign-in flow: request a one-time code, read it back from the service, verify it,
        // then register a device named "desk". Each step is awaited before the next.
        waitForTask(client.requestOTP(email));
        waitForTask(client.verifyOTP(email, QString::fromStdString(service.waitForOtp(email.toStdString()))));
        waitForTask(client.registerDevice(QStringLiteral("desk")));
        finishOnboarding();
    }

    // Onboarding done, so the application starts its services.
    void finishOnboarding()
    {
        // Must be written before startApp, so the application sees onboarding as finished when it
        // launches.
        QDir().mkpath(home.filePath(QStringLiteral("config/DAXO Activity")));
        QFile settings(home.filePath(QStringLiteral("config/DAXO Activity/settings.ini")));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("[General]\nonboardingComplete=true\n");
    }

    Display display;
    std::optional<Keychain> desktopKeychain;
    QTemporaryDir home;
    QProcessEnvironment environment;
    QProcess tray;
    QProcess app;
};

} // namespace

TEST_F(ActivityDesktopTest, IconInTheTrayAndASecondLaunchShowsThePanel)
{
    // The elapsed times are printed for information only and are never asserted.
    QElapsedTimer started;
    started.start();
    startApp();
    ASSERT_TRUE(test::waitUntil([&] { return iconEmbedded(); }, 10000ms));
    std::printf("start to tray icon: %lld ms\n", static_cast<long long>(started.elapsed()));
    // The icon appears on its own, without the panel being shown.
    EXPECT_FALSE(panelShown());

    QProcess second;
    second.setProcessEnvironment(environment);
    // The second launch must exit normally with code 0, while the first instance keeps running and
    // shows its panel.
    second.start(QStringLiteral(DAXO_ACTIVITY), {});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(test::waitUntil([&] { return panelShown(); }, 5000ms));
    EXPECT_EQ(app.state(), QProcess::Running);
}

TEST_F(ActivityDesktopTest, AClickOnTheTrayIconOpensThePanelAndEscapeOrAnotherWindowClosesIt)
{
    startApp();
    ASSERT_TRUE(test::waitUntil([&] { return iconEmbedded(); }, 10000ms));
    // The icon's window id in decimal, the form xdotool takes.
    const QString icon = QString::number(embeddedIcon());
    ASSERT_FALSE(panelShown());

    // Real pointer events through the X server, as a user's click arrives.
    QElapsedTimer clicked;
    clicked.start();
    // Moves the pointer to (8, 8) inside the icon window and clicks button 1. execute returns
    // xdotool's exit code.
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"), icon,
                                                          QStringLiteral("8"), QStringLiteral("8"), QStringLiteral("click"),
                                                          QStringLiteral("1")}),
              0);
    ASSERT_TRUE(test::waitUntil([&] { return panelShown(); }, 5000ms));
    std::printf("click to panel shown: %lld ms\n", static_cast<long long>(clicked.elapsed()));

    // Escape goes to the focused window, which is the open panel.
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")}), 0);
    EXPECT_TRUE(test::waitUntil([&] { return !panelShown(); }, 5000ms));

    // The popup bypasses the window manager: a window it activates still closes it.
    ASSERT_EQ(QProcess::execute(QStringLiteral(DAXO_ACTIVITY), {}), 0);
    // The second launch reopens the panel, as in the first test.
    ASSERT_TRUE(test::waitUntil([&] { return panelShown(); }, 5000ms));
    QProcess other;
    other.start(QStringLiteral("xmessage"), {QStringLiteral("another window")});
    ASSERT_TRUE(other.waitForStarted());
    // search --sync waits for the xmessage window to exist, and windowactivate --sync waits until
    // it is active.
    EXPECT_EQ(QProcess::execute(QStringLiteral("xdotool"),
                                {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--classname"),
                                 QStringLiteral("xmessage"), QStringLiteral("windowactivate"), QStringLiteral("--sync")}),
              0);
    EXPECT_TRUE(test::waitUntil([&] { return !panelShown(); }, 5000ms));
    // Ends the other window so it does not outlive the test.
    other.kill();
    other.waitForFinished();
}

TEST_F(ActivityDesktopTest, DaxoctlReadsTheStatusAndPausesAndResumes)
{
    // With no application running, status exits 1 and names that on stderr.
    EXPECT_EQ(daxoctl({QStringLiteral("status")}).exitCode, 1);
    EXPECT_EQ(daxoctl({QStringLiteral("status")}).err.trimmed(), QStringLiteral("DAXO Activity is not running"));

    // Signed in and set up: the services start and the status line follows the sampler.
    Keychain keychain(std::make_unique<SecretServiceKeychainBackend>());
    // A stored refresh token is enough for the application to start past "Signed out".
    ASSERT_TRUE(keychain.set(Keychain::Key::refresh, QStringLiteral("refresh-token")));
    finishOnboarding();

    startApp();
    // The bus may answer before the keychain has said who is signed in; on a
    // loaded machine that takes a while.
    ASSERT_TRUE(test::waitUntil(
        [&] {
            // A reply other than "Signed out" means the keychain has been read.
            const test::DaxoctlRun status = daxoctl({QStringLiteral("status")});
            return status.exitCode == 0 && status.out.trimmed() != QStringLiteral("Signed out");
        },
        30000ms));

    // A timed pause shows "Paused until " followed by the end time.
    ASSERT_EQ(daxoctl({QStringLiteral("pause"), QStringLiteral("--for"), QStringLiteral("30")}).exitCode, 0);
    EXPECT_TRUE(test::waitUntil([&] { return daxoctl({QStringLiteral("status")}).out.startsWith(QStringLiteral("Paused until ")); },
                        15000ms));
    // A pause without --for has no end, and the status says so.
    ASSERT_EQ(daxoctl({QStringLiteral("pause")}).exitCode, 0);
    EXPECT_TRUE(test::waitUntil(
        [&] { return daxoctl({QStringLiteral("status")}).out.trimmed() == QStringLiteral("Paused until you turn it on"); },
        15000ms));
    ASSERT_EQ(daxoctl({QStringLiteral("resume")}).exitCode, 0);
    EXPECT_TRUE(test::waitUntil([&] { return !daxoctl({QStringLiteral("status")}).out.startsWith(QStringLiteral("Paused")); },
                        15000ms));
    // A zero duration is rejected with exit code 2, distinct from the 1 for "not running".
    EXPECT_EQ(daxoctl({QStringLiteral("pause"), QStringLiteral("--for"), QStringLiteral("0")}).exitCode, 2);
    // Clears the token this test stored, since TearDown only clears the keychain that signInAt
    // made.
    keychain.clearAll();
}

TEST_F(ActivityDesktopTest, DaxoctlAsksTheRunningApplicationToSyncAndUpload)
{
    test::DevServiceProcess service;
    signInAt(service);

    // Ten minutes on a site a synced rule gives a project: one block to send.
    ASSERT_EQ(test::daxoctl({QStringLiteral("sync")}, {}, environment).exitCode, 0);
    // One sample every 5 s from an hour ago through 600 s later. s = 0, 5, …, 600 gives 121
    // compact JSON lines.
    QByteArray day;
    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-3600);
    for (int s = 0; s <= 600; s += 5)
        day += QJsonDocument(QJsonObject{{"at", start.addSecs(s).toString(Qt::ISODate)},
                                         {"status", "tracking"},
                                         {"appName", "Firefox"},
                                         {"title", "Plans"},
                                         {"url", "https://harbor.example/plans"}})
                   .toJson(QJsonDocument::Compact)
            + '\n';
    QFile recording(home.filePath(QStringLiteral("day.jsonl")));
    ASSERT_TRUE(recording.open(QIODevice::WriteOnly));
    recording.write(day);
    recording.close();
    // The replay runs with the application's environment, so it writes into the same data
    // directory the application reads.
    const test::DaxoctlRun replay =
        test::daxoctl({QStringLiteral("replay"), recording.fileName(), QStringLiteral("--close")}, {}, environment);
    ASSERT_EQ(replay.exitCode, 0) << replay.err.toStdString();

    // The application's own first upload fails, so only the one asked for sends the block.
    service.failNext("/ledger/activity-blocks/", 503, "busy");
    startApp();
    // Waits for the application's own first upload, which the service answers with 503, so the
    // ledger still has no rows.
    ASSERT_TRUE(test::waitUntil([&] { return service.requestCount("/ledger/activity-blocks/") == 1; }, 20000ms));
    // The matcher-rules request count so far, so a later sync shows up as a higher count.
    const long rulesFetched = service.requestCount("/ledger/matcher-rules/");
    ASSERT_GE(rulesFetched, 1);

    // A call that meets an attempt still running is dropped by the
    // application, so it is asked until it has done it.
    test::DaxoctlRun upload;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            // Retries every 500 ms until the command fails or the ledger gains a row, for up to 20
            // s.
            upload = test::daxoctl({QStringLiteral("upload")}, {}, environment);
            if (upload.exitCode != 0 || service.ledgerCounts().rows > 0)
                return true;
            QTest::qWait(500);
            return false;
        },
        20000ms));
    EXPECT_EQ(upload.exitCode, 0) << upload.err.toStdString();
    EXPECT_EQ(upload.out, QStringLiteral("Asked DAXO Activity to upload the waiting blocks now; "
                                         "Settings › General shows how it went.\n"));
    // Exactly one row, the single replayed block.
    EXPECT_EQ(service.ledgerCounts().rows, 1);

    test::DaxoctlRun sync;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            // Same retry pattern as the upload. Success is a further matcher-rules request beyond
            // rulesFetched.
            sync = test::daxoctl({QStringLiteral("sync")}, {}, environment);
            if (sync.exitCode != 0 || service.requestCount("/ledger/matcher-rules/") > rulesFetched)
                return true;
            QTest::qWait(500);
            return false;
        },
        20000ms));
    EXPECT_EQ(sync.exitCode, 0) << sync.err.toStdString();
    EXPECT_TRUE(sync.out.startsWith(QStringLiteral("Asked DAXO Activity to sync now"))) << sync.out.toStdString();
    // Both requests left the application running.
    EXPECT_EQ(app.state(), QProcess::Running);
}

TEST_F(ActivityDesktopTest, ANewerVersionIsANotificationThatLeavesTheFocusWhereItWas)
{
    QTemporaryDir logs;
    QProcess daemon;
    // Runs python-dbusmock's notification daemon template, which logs each call it receives to
    // calls.log.
    daemon.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-m"), QStringLiteral("dbusmock"),
                                                      QStringLiteral("--template"), QStringLiteral("notification_daemon"),
                                                      QStringLiteral("-l"), logs.filePath(QStringLiteral("calls.log"))});
    // Stops the daemon on every way out of the test, including a skip or a failed assertion.
    const auto stopDaemon = qScopeGuard([&] {
        daemon.terminate();
        daemon.waitForFinished(5000);
    });
    // The daemon exiting before or after creating the log means dbusmock is unavailable, so the
    // test is skipped.
    if (!test::waitUntil([&] { return QFile::exists(logs.filePath(QStringLiteral("calls.log"))) || daemon.state() == QProcess::NotRunning; },
                 10000ms)
        || daemon.state() == QProcess::NotRunning)
        GTEST_SKIP() << "needs python3-dbusmock";
    // Rereads the whole log each time and keeps only the lines for Notify calls.
    const auto notices = [&] {
        QFile log(logs.filePath(QStringLiteral("calls.log")));
        log.open(QIODevice::ReadOnly);
        return QString::fromUtf8(log.readAll()).split(u'\n').filter(QStringLiteral(" Notify "));
    };

    // The sample studio's feed offers 9.9.9; the first check runs ten seconds after start.
    test::DevServiceProcess service;
    signInAt(service);
    startApp();
    // 30 s leaves room beyond the ten-second delay before the first check.
    ASSERT_TRUE(test::waitUntil([&] { return !notices().isEmpty(); }, 30000ms));
    const QString notice = notices().first();
    EXPECT_TRUE(notice.contains(QStringLiteral("\"DAXO 9.9.9 is available\" \"Faster sync.\""))) << notice.toStdString();
    EXPECT_TRUE(notice.contains(QStringLiteral("\"download\", \"Download\""))) << notice.toStdString();
    // A short pause gives any window that would come forward time to appear before the panel
    // check.
    QTest::qWait(500);
    EXPECT_FALSE(panelShown()) << "no window of DAXO came to the front";
    EXPECT_EQ(app.state(), QProcess::Running);
}

TEST_F(ActivityDesktopTest, SigtermEndsItWithinSevenSeconds)
{
    startApp();
    // Waits until the application answers on the bus, so SIGTERM reaches a fully started instance.
    ASSERT_TRUE(test::waitUntil([&] { return daxoctl({QStringLiteral("status")}).exitCode == 0; }, 10000ms));
    // It holds tokens: a crash would write no core file of it.
    QFile limits(QStringLiteral("/proc/%1/limits").arg(app.processId()));
    // Both the soft and the hard core-size limits must read 0.
    ASSERT_TRUE(limits.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromLatin1(limits.readAll())
                    .contains(QRegularExpression(QStringLiteral("Max core file size +0 +0 "))));
    QElapsedTimer ending;
    ending.start();
    ::kill(static_cast<pid_t>(app.processId()), SIGTERM);
    // Waits for the application to exit, for at most 7 s.
    ASSERT_TRUE(app.waitForFinished(7000));
    EXPECT_LT(ending.elapsed(), 7000);
    // NormalExit with code 0 means the application handled SIGTERM and quit by itself, instead of
    // being ended by the signal.
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);
    // After it exits, status reports that nothing is running.
    EXPECT_EQ(daxoctl({QStringLiteral("status")}).exitCode, 1);
}
