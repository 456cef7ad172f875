// The X11 layer against real windows on the test desktop (Xvfb + openbox),
// and against private displays that lose their window manager, go away or
// stop answering. Run under scripts/test-desktop.
#include "capture/AtspiReader.h"
#include "capture/LinuxWindowProbe.h"
#include "capture/Sampler.h"
#include "capture/X11Connection.h"
#include "capture/X11Desktop.h"
#include "support/Daxoctl.h"
#include "support/FixtureWindow.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <unistd.h>
#include <xcb/xcb.h>

using namespace daxo;
using namespace std::chrono_literals;

namespace {

// The fixture program's windows.
class FixtureWindow : public test::FixtureWindow {
public:
    explicit FixtureWindow(const QStringList& args) : test::FixtureWindow(QStringLiteral(DAXO_FIXTURE_WINDOW), args) {}
};

void writeFile(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

TEST(DesktopEntries, EarlierDirectoriesWinAndHiddenEntriesHideLaterOnes)
{
    QTemporaryDir home, system;
    writeFile(home.filePath("editor.desktop"), "[Desktop Entry]\nType=Application\nName=My Editor\n");
    writeFile(system.filePath("editor.desktop"), "[Desktop Entry]\nType=Application\nName=Editor\n");
    writeFile(home.filePath("viewer.desktop"), "[Desktop Entry]\nType=Application\nName=Viewer\nHidden=true\n");
    writeFile(system.filePath("viewer.desktop"), "[Desktop Entry]\nType=Application\nName=Viewer\n");
    writeFile(system.filePath("kde/calc.desktop"),
              "[Desktop Entry]\nName=Calc\nExec=env LANG=C /usr/bin/kcalc %u\n[Desktop Action new]\nName=New\n");
    writeFile(system.filePath("link.desktop"), "[Desktop Entry]\nType=Link\nName=Site\nURL=https://example.com\n");
    writeFile(system.filePath("launcher.desktop"), "[Desktop Entry]\nType=Application\nName=Launcher\nExec=/opt/run/launcher\n");

    const DesktopEntries entries({home.path(), system.path()});
    EXPECT_EQ(entries.find({}, "editor", "Editor")->name, "My Editor");
    EXPECT_EQ(entries.find({}, "viewer", "Viewer"), std::nullopt);
    const auto calc = entries.find({}, "kde-calc", "");
    ASSERT_TRUE(calc);
    EXPECT_EQ(calc->id, "kde-calc");
    EXPECT_EQ(calc->name, "Calc") << "the action's name is not the application's";
    EXPECT_EQ(calc->executable, "") << "env names no program of its own";
    EXPECT_EQ(entries.find({}, "link", "Link"), std::nullopt);
    EXPECT_EQ(entries.find({}, "launcher", "")->id, "launcher");
    EXPECT_EQ(entries.find({}, "unknown", "Unknown"), std::nullopt);
}

class X11Layer : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs a display: run under scripts/test-desktop";
    }

    std::shared_ptr<DesktopEntries> noEntries = std::make_shared<DesktopEntries>(QStringList{});
};

TEST_F(X11Layer, TrustedWithAnEwmhWindowManager)
{
    X11Desktop desktop(noEntries);
    EXPECT_TRUE(desktop.isTrusted());
}

TEST_F(X11Layer, ApplicationIdentityFromDesktopEntriesElseClassElseProcess)
{
    QTemporaryDir dir;
    const auto write = [&](const QString& name, const QByteArray& text) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    write("org.example.Plans.desktop",
          "[Desktop Entry]\nType=Application\nName=Plans\nName[de]=Pläne\nStartupWMClass=plans-main\n"
          "Exec=/opt/plans/bin/plans %f\n");
    write("org.example.Sketch.desktop",
          "[Desktop Entry]\nType=Application\nName=Sketch Pad\nX-Flatpak=org.example.Sketch\n"
          "Exec=/usr/bin/flatpak run --branch=stable org.example.Sketch\n");
    auto entries = std::make_shared<DesktopEntries>(QStringList{dir.path()});

    struct Case {
        QStringList args;
        std::optional<QString> bundleId;
        std::optional<QString> name;
    };
    const std::vector<Case> cases = {
        // No desktop entry: the class instance is the id the catalog knows.
        {{"--wm-class", "firefox,Firefox"}, "firefox", "Firefox"},
        {{"--wm-class", "plans-main,Plans-main"}, "org.example.plans", "Plans"},
        {{"--wm-class", "other,Other", "--gtk-app-id", "org.example.Plans"}, "org.example.plans", "Plans"},
        {{"--wm-class", "org.example.Sketch,org.example.Sketch"}, "org.example.sketch", "Sketch Pad"},
        // No class at all: the process name.
        {{"--wm-class", ""}, std::nullopt, "fixture-window"},
    };
    X11Desktop desktop(entries);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        FixtureWindow fixture(c.args);
        ASSERT_TRUE(fixture.activate());
        const auto app = desktop.frontApplication();
        ASSERT_TRUE(app);
        EXPECT_EQ(app->bundleId, c.bundleId);
        EXPECT_EQ(app->name, c.name);
        EXPECT_EQ(app->pid, fixture.pid());
    }
}

TEST_F(X11Layer, RunningApplicationsAreTheClientListsApplicationsEachOnce)
{
    FixtureWindow first({"--wm-class", "plans-main,Plans"});
    FixtureWindow second({"--wm-class", "plans-main,Plans"});
    FixtureWindow other({"--wm-class", "sketch,Sketch"});
    ASSERT_TRUE(first.activate() && second.activate() && other.activate());
    X11Desktop desktop(noEntries);
    const auto apps = desktop.runningApplications();
    const auto count = [&](const QString& id) {
        return std::count_if(apps.begin(), apps.end(), [&](const FrontApplication& a) { return a.bundleId == id; });
    };
    EXPECT_EQ(count(QStringLiteral("plans-main")), 1);
    EXPECT_EQ(count(QStringLiteral("sketch")), 1);
    const auto sketch = std::find_if(apps.begin(), apps.end(),
                                     [](const FrontApplication& a) { return a.bundleId == QStringLiteral("sketch"); });
    ASSERT_NE(sketch, apps.end());
    EXPECT_EQ(sketch->name, QStringLiteral("Sketch"));
}

TEST_F(X11Layer, TitlesFallBackFromNetWmNameToWmNameToEmpty)
{
    struct Case {
        QStringList args;
        QString title;
    };
    const std::vector<Case> cases = {
        {{"--title", "Plan – Übersicht"}, "Plan – Übersicht"},
        {{"--net-wm-name-hex", "e697a5e69cac"}, "日本"},
        // Not UTF-8: the legacy name instead.
        {{"--net-wm-name-hex", "506c616eff", "--wm-name", "Plan Latin"}, "Plan Latin"},
        {{"--no-net-wm-name", "--wm-name", "Café"}, "Café"},
        {{"--net-wm-name-hex", "506c616eff", "--wm-name", ""}, ""},
        {{"--no-net-wm-name", "--wm-name", ""}, ""},
    };
    X11Desktop desktop(noEntries);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        FixtureWindow fixture(c.args);
        ASSERT_TRUE(fixture.activate());
        const auto window = desktop.focusedWindow(fixture.pid(), true);
        ASSERT_TRUE(window);
        EXPECT_EQ(window->title, c.title);
        EXPECT_EQ(window->url, std::nullopt);
        EXPECT_EQ(window->documentPath, std::nullopt);
    }
}

TEST_F(X11Layer, FullScreenState)
{
    X11Desktop desktop(noEntries);
    {
        FixtureWindow normal({"--title", "Normal"});
        ASSERT_TRUE(normal.activate());
        const auto w = desktop.focusedWindow(normal.pid(), false);
        ASSERT_TRUE(w);
        EXPECT_FALSE(w->isFullScreen);
    }
    FixtureWindow full({"--title", "Meeting", "--fullscreen"});
    ASSERT_TRUE(full.activate());
    EXPECT_TRUE(test::waitUntil([&] {
        const auto w = desktop.focusedWindow(full.pid(), false);
        return w && w->isFullScreen;
    }));
}

TEST_F(X11Layer, WindowOfAnotherProcessOrWithoutPid)
{
    X11Desktop desktop(noEntries);
    {
        FixtureWindow fixture({"--title", "Mine"});
        ASSERT_TRUE(fixture.activate());
        EXPECT_EQ(desktop.focusedWindow(fixture.pid() + 100000, false), std::nullopt)
            << "focus moved to another application";
    }
    FixtureWindow anonymous({"--title", "Anonymous", "--no-pid", "--wm-class", "anon,Anon"});
    ASSERT_TRUE(anonymous.activate());
    const auto app = desktop.frontApplication();
    ASSERT_TRUE(app);
    EXPECT_EQ(app->pid, 0);
    EXPECT_EQ(app->name, "Anon");
    const auto window = desktop.focusedWindow(app->pid, false);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->title, "Anonymous");
}

TEST_F(X11Layer, VanishingWindowsGiveFallbacks)
{
    X11Connection x;
    ASSERT_TRUE(x.ensure());
    uint32_t gone = 0;
    {
        FixtureWindow fixture({"--title", "Short-lived"});
        gone = fixture.window;
    }
    const auto props = x.properties(gone, {x.atom(X11Connection::NetWmName), x.atom(X11Connection::NetWmPid)});
    EXPECT_EQ(props[0], std::nullopt);
    EXPECT_EQ(props[1], std::nullopt);
    EXPECT_TRUE(x.ensure()) << "an error reply does not break the connection";
    for (int i = 0; i < 500; ++i)
        x.properties(x.root(), {x.atom(X11Connection::NetActiveWindow), x.atom(X11Connection::NetSupported)});
    EXPECT_EQ(x.connectionCount(), 1) << "no answer of a healthy server is ever missed";

    // Killed while in front: every read in between gives an answer or nothing.
    X11Desktop desktop(noEntries);
    FixtureWindow fixture({"--title", "Closing"});
    ASSERT_TRUE(fixture.activate());
    fixture.kill();
    for (int i = 0; i < 200; ++i) {
        desktop.frontApplication();
        desktop.focusedWindow(fixture.pid(), true);
    }
    EXPECT_TRUE(desktop.isTrusted());
}

TEST_F(X11Layer, IdleTimeIsResetByInput)
{
    X11Desktop desktop(noEntries);
    ASSERT_TRUE(test::runTool("xdotool", {"mousemove", "--sync", "10", "10"}));
    EXPECT_LT(desktop.idleSeconds(), 1.0);
    QThread::msleep(1200);
    EXPECT_GE(desktop.idleSeconds(), 1.0);
    ASSERT_TRUE(test::runTool("xdotool", {"key", "shift"}));
    EXPECT_LT(desktop.idleSeconds(), 1.0);
}

Sampler::Platform platformOf(const std::shared_ptr<X11Desktop>& d) { return {d, d, d, d}; }

TEST_F(X11Layer, SamplerTickOnARealWindow)
{
    auto desktop = std::make_shared<X11Desktop>(noEntries);
    Sampler sampler(platformOf(desktop));
    std::vector<Sample> samples;
    std::vector<SamplerStatus> statuses;
    QObject::connect(&sampler, &Sampler::sampled, [&](const Sample& s) { samples.push_back(s); });
    QObject::connect(&sampler, &Sampler::reported, [&](const SamplerStatus& s) { statuses.push_back(s); });
    SamplingPolicy policy;
    policy.signedIn = true;
    policy.trackedAppNames = {QStringLiteral("Firefox")};
    sampler.setPolicy(policy);

    FixtureWindow fixture({"--wm-class", "firefox,Firefox", "--title", "Plan – Mozilla Firefox"});
    ASSERT_TRUE(fixture.activate());
    ASSERT_TRUE(test::runTool("xdotool", {"mousemove", "--sync", "20", "20"}));
    sampler.tick();
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_EQ(samples[0].appName, "Firefox");
    EXPECT_EQ(samples[0].bundleId, "firefox");
    EXPECT_EQ(samples[0].title, "Plan – Mozilla Firefox");
    EXPECT_LT(samples[0].idleSeconds, 5);
    EXPECT_EQ(statuses, std::vector{SamplerStatus::tracking("Firefox")});
}

TEST_F(X11Layer, DaxoctlProbeNamesWhatIsInFront)
{
    struct Case {
        QStringList args;
        QString status;
        QString appName;
        QJsonValue title;
    };
    const std::vector<Case> cases = {
        {{"--wm-class", "firefox,Firefox", "--title", "Plan – Mozilla Firefox"}, "tracking", "Firefox",
         "Plan – Mozilla Firefox"},
        // Not allowed: named, but its window is not read.
        {{"--wm-class", "notes-x,Notes-x", "--title", "Diary"}, "appNotTracked", "Notes-x", QJsonValue()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        FixtureWindow fixture(c.args);
        ASSERT_TRUE(fixture.activate());
        const auto probe = test::daxoctl({"probe"});
        EXPECT_EQ(probe.exitCode, 0);
        const QStringList lines = probe.lines();
        ASSERT_EQ(lines.size(), 1);
        const QJsonObject o = QJsonDocument::fromJson(lines[0].toUtf8()).object();
        EXPECT_EQ(o.keys().size(), 11);
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("{\"at\":"))) << lines[0].toStdString();
        EXPECT_EQ(o["backend"].toString(), "x11");
        EXPECT_EQ(o["status"].toString(), c.status);
        EXPECT_EQ(o["appName"].toString(), c.appName);
        EXPECT_EQ(o["title"], c.title);
        EXPECT_TRUE(o["idleSeconds"].isDouble());
    }
}

TEST_F(X11Layer, AddressFromTheAccessibilityTreeTitleFromX11)
{
    if (!AtspiReader::busAvailable())
        GTEST_SKIP() << "no accessibility bus";
    const Sampler::Platform platform = linuxSamplerPlatform();
    FixtureWindow fixture({"--wm-class", "firefox,Firefox", "--title", "Plan – Mozilla Firefox",
                           "--address", "example.com/plan", "--address-name", "Address"});
    ASSERT_TRUE(fixture.activate());
    std::optional<AXWindowInfo> window;
    EXPECT_TRUE(test::waitUntil([&] {
        window = platform.probe->focusedWindow(fixture.pid(), true);
        return window && window->url;
    }, 10000ms));
    ASSERT_TRUE(window);
    EXPECT_EQ(window->title, "Plan – Mozilla Firefox");
    EXPECT_EQ(window->url, "https://example.com/plan");
    const auto withoutAddress = platform.probe->focusedWindow(fixture.pid(), false);
    ASSERT_TRUE(withoutAddress) << "the application survives being read";
    EXPECT_EQ(withoutAddress->url, std::nullopt);
}

// A bare window of this very process.
class OwnWindow {
public:
    OwnWindow()
    {
        m_c = xcb_connect(nullptr, nullptr);
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
        window = xcb_generate_id(m_c);
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 200, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        const auto atom = [&](const char* name) {
            xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, uint16_t(strlen(name)), name), nullptr);
            const xcb_atom_t a = r->atom;
            free(r);
            return a;
        };
        const uint32_t pid = uint32_t(getpid());
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, 22,
                            "daxo-activity\0Daxo-ac\0");
        xcb_map_window(m_c, window);
        xcb_flush(m_c);
    }
    ~OwnWindow() { xcb_disconnect(m_c); }
    uint32_t window = 0;

private:
    xcb_connection_t* m_c;
};

TEST_F(X11Layer, RunningApplicationsLeaveOutThisProcessAndTheDesktopsOwnParts)
{
    OwnWindow own;
    FixtureWindow panel({"--wm-class", "xfce4-panel,Xfce4-panel", "--window-type", "DOCK"});
    FixtureWindow desktop({"--wm-class", "xfdesktop,Xfdesktop", "--window-type", "DESKTOP"});
    FixtureWindow other({"--wm-class", "sketch,Sketch"});
    ASSERT_TRUE(other.activate());
    const auto listed = [&] {
        const auto apps = X11Desktop(noEntries).runningApplications();
        return std::any_of(apps.begin(), apps.end(),
                           [](const FrontApplication& a) { return a.bundleId == QLatin1String("sketch"); });
    };
    ASSERT_TRUE(test::waitUntil(listed));
    // The other windows were mapped first, so they are in the client list by now too.
    for (const FrontApplication& app : X11Desktop(noEntries).runningApplications())
        for (const char* left : {"daxo-activity", "xfce4-panel", "xfdesktop"})
            EXPECT_NE(app.bundleId, QLatin1String(left));
}

TEST_F(X11Layer, OwnWindowInFrontIsIdle)
{
    auto desktop = std::make_shared<X11Desktop>(noEntries);
    Sampler sampler(platformOf(desktop));
    std::vector<SamplerStatus> statuses;
    int samples = 0;
    QObject::connect(&sampler, &Sampler::sampled, [&](const Sample&) { ++samples; });
    QObject::connect(&sampler, &Sampler::reported, [&](const SamplerStatus& s) { statuses.push_back(s); });
    SamplingPolicy policy;
    policy.signedIn = true;
    policy.trackedAppNames = {QStringLiteral("Firefox")};
    sampler.setPolicy(policy);

    OwnWindow own;
    ASSERT_TRUE(test::waitUntil([&] { return test::runTool("xdotool", {"windowactivate", "--sync", QString::number(own.window)}); }));
    sampler.tick();
    EXPECT_EQ(statuses, std::vector{SamplerStatus::idle()});
    EXPECT_EQ(samples, 0);
}

// An X server of the test's own, which it can rob of its window manager,
// stop, kill and start again.
class PrivateDisplay {
public:
    PrivateDisplay()
    {
        int n = 150 + int(getpid() % 50);
        while (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) || QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            ++n;
        name = QStringLiteral(":%1").arg(n);
        startServer();
    }
    ~PrivateDisplay()
    {
        stopWindowManager();
        if (m_server.state() != QProcess::NotRunning) {
            ::kill(pid_t(m_server.processId()), SIGCONT);
            m_server.kill();
            m_server.waitForFinished(5000);
        }
    }
    bool startServer()
    {
        m_server.start("Xvfb", {name, "-screen", "0", "640x480x24", "-nolisten", "tcp"});
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(name.mid(1));
        return test::waitUntil([&] { return QFile::exists(socket); }, 10000ms);
    }
    void killServer()
    {
        m_server.kill();
        m_server.waitForFinished(5000);
    }
    void pauseServer(bool paused) { ::kill(pid_t(m_server.processId()), paused ? SIGSTOP : SIGCONT); }
    void startWindowManager()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", name);
        m_wm.setProcessEnvironment(env);
        m_wm.start("openbox", {});
    }
    void stopWindowManager()
    {
        if (m_wm.state() == QProcess::NotRunning)
            return;
        m_wm.kill();
        m_wm.waitForFinished(5000);
    }

    QString name;

private:
    QProcess m_server, m_wm;
};

TEST_F(X11Layer, NoWindowManagerLostAndHungServer)
{
    PrivateDisplay display;
    X11Desktop desktop(noEntries, display.name.toLatin1());
    EXPECT_FALSE(desktop.isTrusted()) << "no window manager yet";
    EXPECT_EQ(desktop.frontApplication(), std::nullopt);
    EXPECT_GE(desktop.idleSeconds(), 0);

    display.startWindowManager();
    EXPECT_TRUE(test::waitUntil([&] { return desktop.isTrusted(); }));
    display.stopWindowManager();
    EXPECT_TRUE(test::waitUntil([&] { return !desktop.isTrusted(); })) << "a stale check window is no manager";

    display.startWindowManager();
    ASSERT_TRUE(test::waitUntil([&] { return desktop.isTrusted(); }));
    display.stopWindowManager();
    display.killServer();
    EXPECT_FALSE(desktop.isTrusted());
    EXPECT_EQ(desktop.frontApplication(), std::nullopt);
    EXPECT_EQ(desktop.idleSeconds(), 0);

    ASSERT_TRUE(display.startServer());
    display.startWindowManager();
    EXPECT_TRUE(test::waitUntil([&] { return desktop.isTrusted(); })) << "connects again on a later call";

    display.pauseServer(true);
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_FALSE(desktop.isTrusted());
    EXPECT_EQ(desktop.frontApplication(), std::nullopt);
    EXPECT_LT(elapsed.elapsed(), 2 * X11Connection::replyTimeoutMsecs + 1000) << "a hung server costs a bounded wait";
    display.pauseServer(false);
    EXPECT_TRUE(test::waitUntil([&] { return desktop.isTrusted(); }));
}

} // namespace
