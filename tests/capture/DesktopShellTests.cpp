// The GNOME Shell and KDE Plasma layers against their extension and script,
// run by stand-ins of GNOME Shell and KWin (gjs) on a private D-Bus session
// bus of each test.
#include "capture/gnome/GnomeDesktop.h"
#include "capture/kde/KdeDesktop.h"
#include "support/FixtureWindow.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

using namespace daxo;

namespace {

// Set by the build. It holds one folder per extension form, "43" and "45", each with the
// extension's folder inside.
const QString kExtensionDir = QStringLiteral(DAXO_GNOME_EXTENSION_DIR);

// A session bus of the test's own.
class PrivateBus {
public:
    // Starts a session dbus-daemon and takes the first line it prints as the bus address. The
    // fixtures assert that this address is not empty before they use it.
    PrivateBus()
    {
        m_daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        address = QString::fromUtf8(test::readLine(m_daemon));
    }
    ~PrivateBus()
    {
        // Named connections are closed before the daemon is killed, so none of them outlives its
        // bus.
        for (const QString& name : m_names)
            QDBusConnection::disconnectFromBus(name);
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
    QDBusConnection connect()
    {
        // QDBusConnection hands back an existing connection when a name is reused. A fresh UUID
        // name gives each caller its own connection, and with it a unique name on the bus.
        m_names.append(QUuid::createUuid().toString());
        return QDBusConnection::connectToBus(address, m_names.last());
    }

    QString address;

private:
    QProcess m_daemon;
    QStringList m_names;
};

// A stand-in desktop shell, a gjs program of tests/fixtures, on the given bus.
class GjsStandin {
public:
    GjsStandin(const QString& busAddress, const QStringList& arguments)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DBUS_SESSION_BUS_ADDRESS", busAddress);
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start("gjs", arguments);
        ready = test::readLine(m_process) == "ready";
    }
    ~GjsStandin()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
    }
    // Sends one command per line as compact JSON and takes the next line printed as the answer.
    // Calls run one after another, so each answer belongs to the command just sent.
    QByteArray ask(const QJsonObject& command)
    {
        m_process.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
        return test::readLine(m_process);
    }
    // A command counts as done only when the answer is exactly "ok".
    bool send(const QJsonObject& command) { return ask(command) == "ok"; }

    bool ready = false;

private:
    QProcess m_process;
};

// Both tools must be on PATH; if either is missing, the fixtures skip.
bool hasStandinTools()
{
    for (const char* tool : {"gjs", "dbus-daemon"})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            return false;
    return true;
}

// Writes the entry that the focus cases resolve "org.example.Beta" against, into a folder owned by
// the test. Returns false if the file cannot be opened or nothing is written.
bool writeBetaEntry(const QTemporaryDir& apps)
{
    QFile entry(apps.filePath("org.example.Beta.desktop"));
    return entry.open(QIODevice::WriteOnly) &&
           entry.write("[Desktop Entry]\nType=Application\nName=Beta Fixture\nExec=beta\n") > 0;
}

// Either form of the extension: "43" for GNOME Shell 43-44, "45" for later.
class GnomeShellLayer : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        if (!hasStandinTools())
            GTEST_SKIP() << "needs gjs and dbus-daemon";
        ASSERT_FALSE(m_bus.address.isEmpty());
        ASSERT_TRUE(writeBetaEntry(m_apps));
        m_shell = std::make_unique<GjsStandin>(
            m_bus.address,
            QStringList{DAXO_GNOME_STANDIN, kExtensionDir + "/" + GetParam() + "/daxo-activity@daxo.app"});
        ASSERT_TRUE(m_shell->ready);
        QDBusConnection daxo = m_bus.connect();
        ASSERT_TRUE(daxo.registerService(GnomeDesktop::probeBusName));
        m_desktop = std::make_unique<GnomeDesktop>(std::make_shared<DesktopEntries>(QStringList{m_apps.path()}), daxo);
    }

    // A new tick: the extension is asked again.
    GnomeDesktop& tick()
    {
        // The result is dropped here; a caller that needs it calls isTrusted again on the returned
        // object.
        m_desktop->isTrusted();
        return *m_desktop;
    }

    PrivateBus m_bus;
    QTemporaryDir m_apps;
    std::unique_ptr<GjsStandin> m_shell;
    std::unique_ptr<GnomeDesktop> m_desktop;
};

TEST_P(GnomeShellLayer, FocusedWindowThroughTheExtension)
{
    struct Case {
        const char* what;
        QJsonValue focus;
        std::optional<FrontApplication> front;
        std::optional<AXWindowInfo> window;   // of the front application's pid
    };
    // When an entry matches, by gtkAppId or sandboxedAppId, the entry's Name is used and the id is
    // lowercased: "org.example.Beta" becomes "org.example.beta". With no entry, the window class
    // is the name, the instance is the id, and a missing pid reads as 0. Only the first case sets
    // fullscreen.
    const std::vector<Case> cases = {
        {"a GTK application named by its desktop entry",
         QJsonObject{{"wmClass", "Beta"}, {"wmInstance", "beta"}, {"gtkAppId", "org.example.Beta"},
                     {"title", "Beta plan"}, {"pid", 4242}, {"fullscreen", true}},
         FrontApplication{"Beta Fixture", "org.example.beta", 4242},
         AXWindowInfo{"Beta plan", std::nullopt, true, std::nullopt}},
        {"a Flatpak, by its sandboxed app id",
         QJsonObject{{"sandboxedAppId", "org.example.Beta"}, {"title", "Sandboxed"}, {"pid", 77}},
         FrontApplication{"Beta Fixture", "org.example.beta", 77},
         AXWindowInfo{"Sandboxed", std::nullopt, false, std::nullopt}},
        {"an XWayland window without a desktop entry or pid",
         QJsonObject{{"wmClass", "Gimp-2.10"}, {"wmInstance", "gimp-2.10"}, {"title", "Untitled"}},
         FrontApplication{"Gimp-2.10", "gimp-2.10", 0}, AXWindowInfo{"Untitled", std::nullopt, false, std::nullopt}},
        {"no focused window", QJsonValue::Null, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(m_shell->send({{"focus", c.focus}}));
        EXPECT_TRUE(tick().isTrusted());
        EXPECT_EQ(m_desktop->frontApplication(), c.front);
        // The no-focus case asks with pid 0.
        EXPECT_EQ(m_desktop->focusedWindow(c.front ? c.front->pid : 0, false), c.window);
    }
    // Focus moved to another process since the front application was read.
    ASSERT_TRUE(m_shell->send({{"focus", QJsonObject{{"title", "Other"}, {"pid", 5}}}}));
    // The focused window now has pid 5, so asking for 4242 must give nothing; a window is not
    // credited to the earlier front application.
    EXPECT_EQ(tick().focusedWindow(4242, false), std::nullopt);
}

TEST_P(GnomeShellLayer, TheExtensionAnswersOnlyTheOwnerOfDaxosNames)
{
    // A focus is set first so that a refused read can be told apart from there being no window at
    // all.
    ASSERT_TRUE(m_shell->send({{"focus", QJsonObject{{"title", "Bank statement"}, {"pid", 9}}}}));
    QDBusConnection other = m_bus.connect();
    // Shares the entries folder, but its connection owns no daxo name, so the extension is
    // expected to refuse it.
    GnomeDesktop stranger(std::make_shared<DesktopEntries>(QStringList{m_apps.path()}), other);
    EXPECT_FALSE(stranger.isTrusted());
    EXPECT_EQ(stranger.focusedWindow(9, false), std::nullopt);
    // The application's own name, taken just now.
    ASSERT_TRUE(other.registerService("app.daxo.Activity"));
    EXPECT_TRUE(stranger.isTrusted());
    EXPECT_EQ(stranger.focusedWindow(9, false)->title, "Bank statement");
    // Released: refused again.
    ASSERT_TRUE(other.unregisterService("app.daxo.Activity"));
    EXPECT_FALSE(stranger.isTrusted());
    // The fixture's own layer still owns probeBusName and stays trusted throughout.
    EXPECT_TRUE(tick().isTrusted());
}

TEST_P(GnomeShellLayer, IdleFromMutterAndNoTrustWithoutTheExtensionUntilEnabled)
{
    using State = GnomeDesktop::ExtensionState;
    // Idle time is set in milliseconds and read back in seconds: 4200 gives 4.2.
    ASSERT_TRUE(m_shell->send({{"idleMsecs", 4200}}));
    EXPECT_DOUBLE_EQ(tick().idleSeconds(), 4.2);
    EXPECT_EQ(m_desktop->extensionState(), State::Enabled);

    // One command switches the extension off and sets a focus at the same time; that focus must
    // not come through while the extension is off.
    ASSERT_TRUE(m_shell->send({{"enable", false}, {"focus", QJsonObject{{"title", "Hidden"}, {"pid", 9}}}}));
    EXPECT_FALSE(m_desktop->isTrusted());
    EXPECT_EQ(m_desktop->frontApplication(), std::nullopt);
    EXPECT_EQ(m_desktop->extensionState(), State::Disabled);
    ASSERT_TRUE(m_desktop->advice().has_value());
    EXPECT_EQ(m_desktop->advice()->action, QStringLiteral("Turn on the GNOME Shell extension"));
    // grant switches the extension back on. Afterwards there is no advice, and the focus that was
    // hidden before can be read.
    EXPECT_TRUE(m_desktop->grant());
    EXPECT_EQ(m_desktop->advice(), std::nullopt);
    EXPECT_TRUE(m_desktop->isTrusted());
    EXPECT_EQ(m_desktop->focusedWindow(9, false)->title, "Hidden");

    // When the extension is not installed, the advice has text but no action, and enableExtension
    // cannot succeed.
    ASSERT_TRUE(m_shell->send({{"enable", false}, {"installed", false}}));
    EXPECT_EQ(m_desktop->extensionState(), State::NotInstalled);
    EXPECT_TRUE(m_desktop->advice()->text.contains(QStringLiteral("log out and back in")));
    EXPECT_TRUE(m_desktop->advice()->action.isEmpty());
    EXPECT_FALSE(m_desktop->enableExtension());
    EXPECT_FALSE(m_desktop->isTrusted());

    m_shell.reset();   // GNOME Shell gone: each read gives up quickly
    EXPECT_FALSE(m_desktop->isTrusted());
    EXPECT_EQ(m_desktop->idleSeconds(), 0);
    EXPECT_EQ(m_desktop->extensionState(), State::ShellNotAnswering);
}

// Sets an environment variable for the life of this object.
class ScopedEnv {
public:
    // Records the old value, and whether the variable existed at all, before overwriting it. That
    // lets the destructor tell an empty variable apart from an unset one.
    ScopedEnv(const char* name, const QByteArray& value) : m_name(name), m_old(qgetenv(name)), m_was(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    // m_name points at the caller's string, which must outlive this object; string literals are
    // used here.
    ~ScopedEnv() { m_was ? qputenv(m_name, m_old) : qunsetenv(m_name); }

private:
    const char* m_name;
    QByteArray m_old;
    bool m_was;
};

bool copyForm(const QString& form, const QString& to)
{
    // Copies only metadata.json and extension.js. QFile::copy does not overwrite an existing file,
    // so each target must be fresh.
    const QString from = kExtensionDir + "/" + form + "/daxo-activity@daxo.app/";
    return QDir().mkpath(to) && QFile::copy(from + "metadata.json", to + "/metadata.json") &&
           QFile::copy(from + "extension.js", to + "/extension.js");
}

TEST_P(GnomeShellLayer, OnAnotherGnomeTheFormForItGoesIntoTheUsersExtensions)
{
    // The package as built for GNOME 43: its form where GNOME Shell looks,
    // both forms for the application.
    QTemporaryDir system, home;
    // Both XDG paths point at temporary folders for this test only, and the ScopedEnv objects
    // restore them when the test ends.
    ScopedEnv dataDirs("XDG_DATA_DIRS", system.path().toUtf8());
    ScopedEnv dataHome("XDG_DATA_HOME", home.path().toUtf8());
    // The system extensions folder gets the 43 form, while daxo-activity/gnome-shell keeps both
    // forms for the application to choose from.
    ASSERT_TRUE(copyForm("43", system.filePath("gnome-shell/extensions/daxo-activity@daxo.app")));
    for (const QString form : {"43", "45"})
        ASSERT_TRUE(copyForm(form, system.filePath("daxo-activity/gnome-shell/" + form + "/daxo-activity@daxo.app")));
    const QString userCopy = home.filePath("gnome-shell/extensions/daxo-activity@daxo.app");
    ASSERT_TRUE(m_shell->send({{"enable", false}, {"installed", false}}));

    // The package's form serves GNOME 43: only a log-out is wanted.
    EXPECT_FALSE(m_desktop->installForRunningShell());
    EXPECT_TRUE(m_desktop->advice()->text.contains(QStringLiteral("log out and back in once after installing")));
    EXPECT_FALSE(QFileInfo::exists(userCopy));

    // GNOME 47 loads only the module form: the user gets it.
    ASSERT_TRUE(m_shell->send({{"shellVersion", "47.1"}}));
    const auto advice = m_desktop->advice();
    ASSERT_TRUE(advice);
    EXPECT_TRUE(advice->text.contains(QStringLiteral("installed it for this version of GNOME Shell")));
    QFile copied(userCopy + "/extension.js");
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_TRUE(copied.readAll().contains("export default class"));
    // A second install finds the right form already in place and returns true.
    EXPECT_TRUE(m_desktop->installForRunningShell());   // in place already

    // A GNOME Shell no form names yet.
    ASSERT_TRUE(m_shell->send({{"shellVersion", "52.0"}}));
    EXPECT_FALSE(m_desktop->installForRunningShell());
}

// Every GnomeShellLayer test runs once per form, as GnomeShell43 and GnomeShell45.
INSTANTIATE_TEST_SUITE_P(Forms, GnomeShellLayer, ::testing::Values("43", "45"),
                         [](const auto& info) { return std::string("GnomeShell") + info.param; });

// Checks the extension files with no shell running. Each extension.js must parse, and each
// metadata.json must carry the shared UUID and exactly the listed versions, in order.
TEST(GnomeShellExtension, BothFormsParseAndNameTheirShellVersions)
{
    if (QStandardPaths::findExecutable("node").isEmpty())
        GTEST_SKIP() << "needs node to check the syntax";
    QTemporaryDir dir;
    struct Form {
        QString folder;
        QString checkedAs;   // node parses .mjs as a module
        QStringList versions;
    };
    for (const Form& f : {Form{"43", "legacy.js", {"43", "44"}}, Form{"45", "module.mjs", {"45", "46", "47", "48", "49", "50", "51"}}}) {
        SCOPED_TRACE(f.folder.toStdString());
        const QString extension = kExtensionDir + "/" + f.folder + "/daxo-activity@daxo.app/";
        // Both forms are copied into one folder under different names, so the second copy is not
        // refused as already existing.
        ASSERT_TRUE(QFile::copy(extension + "extension.js", dir.filePath(f.checkedAs)));
        QProcess node;
        node.setProcessChannelMode(QProcess::MergedChannels);
        node.start("node", {"--check", dir.filePath(f.checkedAs)});
        // A node process that does not finish within twenty seconds fails that form.
        ASSERT_TRUE(node.waitForFinished(20000));
        EXPECT_EQ(node.exitCode(), 0) << node.readAll().toStdString();

        QFile metadata(extension + "metadata.json");
        ASSERT_TRUE(metadata.open(QIODevice::ReadOnly));
        const QJsonObject m = QJsonDocument::fromJson(metadata.readAll()).object();
        EXPECT_EQ(m["uuid"].toString(), GnomeDesktop::extensionUuid);
        // The whole array is compared, so an extra, missing or reordered version fails.
        EXPECT_EQ(m["shell-version"].toArray(), QJsonArray::fromStringList(f.versions));
    }
}

class KWinLayer : public ::testing::TestWithParam<std::string> {
protected:
    // The layer is built after KWin is up, on a connection kept in m_desktopBus so tests can
    // address its unique name.
    void SetUp() override
    {
        if (!hasStandinTools())
            GTEST_SKIP() << "needs gjs and dbus-daemon";
        ASSERT_FALSE(m_bus.address.isEmpty());
        ASSERT_TRUE(writeBetaEntry(m_apps));
        startKWin();
        m_desktopBus = m_bus.connect();
        m_desktop = std::make_unique<KdeDesktop>(std::make_shared<DesktopEntries>(QStringList{m_apps.path()}),
                                                 m_desktopBus, "daxo.invalid");
    }
    void startKWin()
    {
        m_kwin = std::make_unique<GjsStandin>(m_bus.address, QStringList{DAXO_KWIN_STANDIN, QString::fromStdString(GetParam())});
        ASSERT_TRUE(m_kwin->ready);
    }
    // The secret in the script this process had KWin load.
    QString scriptSecret()
    {
        // The answer holds the script text JSON-escaped, so the quotes around the secret arrive as
        // \" and the pattern matches the backslashes too. If no hex secret is found, the result is
        // empty.
        const QByteArray loaded = m_kwin->ask({{"scriptText", true}});
        const QRegularExpressionMatch m = QRegularExpression(R"(var secret = \\"([0-9a-f]+)\\")").match(loaded);
        return m.captured(1);
    }

    PrivateBus m_bus;
    QTemporaryDir m_apps;
    std::unique_ptr<GjsStandin> m_kwin;
    // A connection with an empty name, not connected; SetUp replaces it.
    QDBusConnection m_desktopBus{QString()};
    std::unique_ptr<KdeDesktop> m_desktop;
};

TEST_P(KWinLayer, ScriptReportsTheActiveWindowAndItsChanges)
{
    // The layer must be trusted right after it is built, with nothing yet active.
    ASSERT_TRUE(m_desktop->isTrusted());
    EXPECT_EQ(m_desktop->frontApplication(), std::nullopt);

    ASSERT_TRUE(m_kwin->send({{"activate", QJsonObject{{"resourceClass", "beta"}, {"resourceName", "beta"},
                                                       {"desktopFileName", "org.example.Beta"},
                                                       {"caption", "Beta plan"}, {"pid", 4242}}}}));
    const FrontApplication beta{"Beta Fixture", "org.example.beta", 4242};
    // Reports from the script arrive over D-Bus at their own pace, so each change is waited for
    // rather than read once.
    ASSERT_TRUE(test::waitUntil([&] { return m_desktop->frontApplication() == beta; }));
    EXPECT_EQ(m_desktop->focusedWindow(4242, false), (AXWindowInfo{"Beta plan", std::nullopt, false, std::nullopt}));
    // A pid other than the active window's gives nothing.
    EXPECT_EQ(m_desktop->focusedWindow(7, false), std::nullopt);

    ASSERT_TRUE(m_kwin->send({{"caption", "Beta plan – edited"}}));
    EXPECT_TRUE(test::waitUntil([&] { return m_desktop->focusedWindow(4242, false)->title == "Beta plan – edited"; }));
    ASSERT_TRUE(m_kwin->send({{"fullScreen", true}}));
    EXPECT_TRUE(test::waitUntil([&] { return m_desktop->focusedWindow(4242, false)->isFullScreen; }));

    // An XWayland window: no desktop file name, no entry.
    ASSERT_TRUE(m_kwin->send({{"activate", QJsonObject{{"resourceClass", "Gimp-2.10"}, {"resourceName", "gimp-2.10"},
                                                       {"caption", "Untitled"}}}}));
    const FrontApplication gimp{"Gimp-2.10", "gimp-2.10", 0};
    EXPECT_TRUE(test::waitUntil([&] { return m_desktop->frontApplication() == gimp; }));

    // Neither another client of the bus, even with the secret, nor another
    // KWin script, which does not know it, passes itself off as DAXO's script.
    const QString forgedWindow = R"({"resourceClass":"evil","caption":"Forged","pid":1})";
    QDBusMessage forged = QDBusMessage::createMethodCall(m_desktopBus.baseService(), KdeDesktop::reportsPath,
                                                         "app.daxo.Activity.KWin", "Report");
    forged.setArguments({scriptSecret(), forgedWindow});
    QDBusConnection other = m_bus.connect();
    ASSERT_EQ(other.call(forged, QDBus::Block, 2000).type(), QDBusMessage::ReplyMessage);
    ASSERT_TRUE(m_kwin->send({{"rogue", QJsonArray{m_desktopBus.baseService(), "guess", forgedWindow}}}));
    // A real change after the forgeries must still come through, and the front application must
    // stay the one activated before them. Pid 0 is used because that window has none.
    ASSERT_TRUE(m_kwin->send({{"caption", "After the forgeries"}}));
    EXPECT_TRUE(test::waitUntil([&] { return m_desktop->focusedWindow(0, false)->title == "After the forgeries"; }));
    EXPECT_EQ(m_desktop->frontApplication(), gimp);

    // A null activation clears the front application while trust stays.
    ASSERT_TRUE(m_kwin->send({{"activate", QJsonValue::Null}}));
    EXPECT_TRUE(test::waitUntil([&] { return !m_desktop->frontApplication(); }));
    EXPECT_TRUE(m_desktop->isTrusted());
}

TEST_P(KWinLayer, RestartedKWinGetsTheScriptAgainAndQuittingUnloadsIt)
{
    ASSERT_TRUE(m_desktop->isTrusted());
    // The answer is a JSON array of loaded script names, which must start with a daxo-activity-
    // name.
    const QByteArray loaded = m_kwin->ask({{"scripts", true}});
    EXPECT_TRUE(loaded.startsWith("[\"daxo-activity-")) << loaded.toStdString();

    m_kwin.reset();
    // With KWin gone, the layer is untrusted and idle falls back to 0.
    EXPECT_FALSE(m_desktop->isTrusted());
    EXPECT_EQ(m_desktop->idleSeconds(), 0);   // no compositor to ask here

    startKWin();
    // After the restart, isTrusted alone has to load the script again.
    ASSERT_TRUE(m_desktop->isTrusted());
    ASSERT_TRUE(m_kwin->send({{"activate", QJsonObject{{"resourceClass", "beta"}, {"caption", "Again"}, {"pid", 5}}}}));
    EXPECT_TRUE(test::waitUntil([&] {
        const auto w = m_desktop->focusedWindow(5, false);
        return w && w->title == "Again";
    }));

    // Unloaded by someone else: no report of the window it showed counts, and
    // the next check loads it again.
    QDBusMessage unload = QDBusMessage::createMethodCall("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting",
                                                         "unloadScript");
    // The name is daxo-activity- followed by this process's pid, the name the layer's script is
    // expected to carry.
    unload.setArguments({QStringLiteral("daxo-activity-%1").arg(QCoreApplication::applicationPid())});
    ASSERT_TRUE(m_bus.connect().call(unload, QDBus::Block, 2000).arguments().value(0).toBool());
    ASSERT_TRUE(m_kwin->send({{"activate", QJsonValue::Null}}));
    // isTrusted finds the script gone and loads it again. The null activation sent while the
    // script was unloaded leaves no front application.
    ASSERT_TRUE(m_desktop->isTrusted());
    EXPECT_EQ(m_desktop->frontApplication(), std::nullopt);
    EXPECT_TRUE(m_kwin->ask({{"scripts", true}}).startsWith("[\"daxo-activity-"));

    const QString scriptFile = QString::fromUtf8(m_kwin->ask({{"scriptFile", true}}));
    EXPECT_TRUE(QFile::exists(scriptFile)) << scriptFile.toStdString();
    // Group and others must have no read permission on the script file, which holds the secret.
    EXPECT_EQ(QFile::permissions(scriptFile) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    // Destroying the layer has to unload its script and remove the file.
    m_desktop.reset();
    EXPECT_EQ(m_kwin->ask({{"scripts", true}}), "[]");
    EXPECT_FALSE(QFile::exists(scriptFile));
}

// The scripting API of Plasma 5.27 and of Plasma 6.
INSTANTIATE_TEST_SUITE_P(Plasma, KWinLayer, ::testing::Values("5", "6"),
                         [](const auto& info) { return "Plasma" + info.param; });

} // namespace
