// The choice of desktop layer, and the wlroots layer against a real headless
// sway with foot windows (scripts/test-desktop starts it and names it in
// DAXO_TEST_WAYLAND_DISPLAY and DAXO_TEST_SWAYSOCK).
#include "capture/DesktopChoice.h"
#include "capture/wayland/WlrootsDesktop.h"
#include "support/Daxoctl.h"
#include "support/Wait.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <set>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace daxo;

namespace {

TEST(DesktopChoice, FromTheEnvironmentElseWhatAnswers)
{
    using K = DesktopKind;
    struct Case {
        const char* what;
        DesktopHints hints;   // forced, session type, WAYLAND_DISPLAY, DISPLAY, XDG_CURRENT_DESKTOP
        std::set<K> answering;
        K expected;
    };
    const std::vector<Case> cases = {
        {"forced wins over everything", {"gnome", "x11", "", ":0", "sway"}, {K::X11}, K::Gnome},
        {"forced word in any case", {" WLRoots ", "wayland", "wayland-0", "", "GNOME"}, {}, K::Wlroots},
        {"unknown forced word is ignored", {"mir", "x11", "", ":0", ""}, {}, K::X11},
        {"X11 session", {"", "x11", "", ":0", "KDE"}, {K::Kde}, K::X11},
        {"X11 session despite a Wayland display", {"", "x11", "wayland-0", ":0", ""}, {}, K::X11},
        {"no session type, only DISPLAY", {"", "", "", ":0", ""}, {K::Wlroots}, K::X11},
        {"no session type, Wayland display", {"", "", "wayland-0", ":0", "sway"}, {}, K::Wlroots},
        {"GNOME on Wayland, even before its extension answers", {"", "wayland", "wayland-0", ":0", "ubuntu:GNOME"}, {K::X11}, K::Gnome},
        {"KDE Plasma", {"", "wayland", "wayland-0", ":1", "KDE"}, {}, K::Kde},
        {"sway", {"", "wayland", "wayland-1", "", "sway"}, {}, K::Wlroots},
        {"Hyprland", {"", "wayland", "wayland-1", "", "Hyprland"}, {}, K::Wlroots},
        {"unknown desktop: wlroots answers", {"", "wayland", "wayland-0", ":0", "Foo"}, {K::Wlroots, K::X11}, K::Wlroots},
        {"unknown desktop: KWin answers", {"", "wayland", "wayland-0", ":0", ""}, {K::Kde, K::Gnome, K::X11}, K::Kde},
        {"unknown desktop: GNOME Shell answers", {"", "wayland", "wayland-0", ":0", ""}, {K::Gnome, K::X11}, K::Gnome},
        {"unknown desktop: only XWayland answers", {"", "wayland", "wayland-0", ":0", ""}, {K::X11}, K::X11},
        {"nothing answers yet", {"", "wayland", "wayland-0", ":0", ""}, {}, K::Wlroots},
        {"Wayland session without a Wayland display", {"", "wayland", "", ":0", ""}, {}, K::X11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(chooseDesktop(c.hints, [&](K k) { return c.answering.contains(k); }), c.expected);
    }
    for (K k : {K::X11, K::Wlroots, K::Kde, K::Gnome})
        EXPECT_EQ(desktopKindFromWord(desktopKindWord(k)), k);
}

const QByteArray kSocket = qgetenv("DAXO_TEST_WAYLAND_DISPLAY");

bool swaymsg(const QString& command)
{
    QProcess p;
    p.start("swaymsg", {"-s", qEnvironmentVariable("DAXO_TEST_SWAYSOCK"), command});
    return p.waitForFinished(5000) && p.exitCode() == 0;
}

// A foot terminal on the test compositor, with the given app id and title.
class FootWindow {
public:
    FootWindow(const QString& appId, const QString& title)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("WAYLAND_DISPLAY", QString::fromUtf8(kSocket));
        m_process.setProcessEnvironment(env);
        m_process.start("foot", {"--app-id", appId, "--title", title, "sleep", "600"});
        m_process.waitForStarted(5000);
    }
    ~FootWindow()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

private:
    QProcess m_process;
};

class WlrootsLayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (kSocket.isEmpty() || QStandardPaths::findExecutable("foot").isEmpty())
            GTEST_SKIP() << "needs the headless sway and foot of scripts/test-desktop";
        ASSERT_TRUE(m_apps.isValid());
        QFile entry(m_apps.filePath("daxo-fixture-beta.desktop"));
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nType=Application\nName=Beta Fixture\nExec=beta\n");
    }

    std::shared_ptr<DesktopEntries> entries() const
    {
        return std::make_shared<DesktopEntries>(QStringList{m_apps.path()});
    }

    static std::optional<QString> frontId(WlrootsDesktop& desktop)
    {
        const auto app = desktop.frontApplication();
        return app ? app->bundleId : std::nullopt;
    }

    QTemporaryDir m_apps;
};

TEST_F(WlrootsLayer, NamesTheActiveWindowFollowsFocusAndSeesFullScreen)
{
    FootWindow alpha("daxo-fixture-alpha", "Alpha notes");
    WlrootsDesktop desktop(entries(), kSocket);
    ASSERT_TRUE(test::waitUntil([&] { return frontId(desktop) == "daxo-fixture-alpha"; }));
    FootWindow beta("daxo-fixture-beta", "Beta plan");
    ASSERT_TRUE(test::waitUntil([&] { return frontId(desktop) == "daxo-fixture-beta"; }));

    EXPECT_TRUE(desktop.isTrusted());
    // Named by its desktop entry; the protocol tells no process.
    EXPECT_EQ(desktop.frontApplication(), (FrontApplication{"Beta Fixture", "daxo-fixture-beta", 0}));
    EXPECT_EQ(desktop.focusedWindow(0, false), (AXWindowInfo{"Beta plan", std::nullopt, false, std::nullopt}));

    ASSERT_TRUE(swaymsg("[app_id=\"daxo-fixture-alpha\"] focus"));
    ASSERT_TRUE(test::waitUntil([&] { return frontId(desktop) == "daxo-fixture-alpha"; }));
    // Without a desktop entry the app id names it.
    EXPECT_EQ(desktop.frontApplication(), (FrontApplication{"daxo-fixture-alpha", "daxo-fixture-alpha", 0}));
    EXPECT_EQ(desktop.focusedWindow(0, false)->title, "Alpha notes");

    ASSERT_TRUE(swaymsg("[app_id=\"daxo-fixture-alpha\"] fullscreen enable"));
    EXPECT_TRUE(test::waitUntil([&] {
        const auto w = desktop.focusedWindow(0, false);
        return w && w->isFullScreen;
    }));
    ASSERT_TRUE(swaymsg("[app_id=\"daxo-fixture-alpha\"] fullscreen disable"));
    EXPECT_TRUE(test::waitUntil([&] {
        const auto w = desktop.focusedWindow(0, false);
        return w && !w->isFullScreen;
    }));
}

TEST_F(WlrootsLayer, IdleTimeGrowsWithoutInput)
{
    // The compositor's own clock runs here: no input reaches the headless
    // seat, so idleness begins when the notification is made.
    WlrootsDesktop desktop(entries(), kSocket);
    ASSERT_TRUE(desktop.isTrusted());
    ASSERT_TRUE(desktop.client().hasIdle());
    EXPECT_LT(desktop.idleSeconds(), 1.0);
    ASSERT_TRUE(test::waitUntil([&] { return desktop.idleSeconds() >= 1.0; }));
    const double first = desktop.idleSeconds();
    EXPECT_TRUE(test::waitUntil([&] { return desktop.idleSeconds() >= first + 0.3; }));
    EXPECT_LT(desktop.idleSeconds(), 10);
}

// A private compositor, started and stopped by the test.
class PrivateSway {
public:
    explicit PrivateSway(const QString& dir) : m_dir(dir) {}
    ~PrivateSway() { stop(); }
    QByteArray start()
    {
        QProcess p;
        p.start(DAXO_SWAY_HEADLESS, {m_dir});
        p.waitForFinished(10000);
        return p.readAllStandardOutput().split('\n').value(0);
    }
    void stop()
    {
        QFile pid(m_dir + "/pid");
        if (pid.open(QIODevice::ReadOnly)) {
            const pid_t p = pid_t(pid.readAll().trimmed().toInt());
            if (p > 0 && ::kill(p, SIGTERM) == 0)
                test::waitUntil([p] { return ::kill(p, 0) != 0; });
            QFile::remove(m_dir + "/pid");
        }
    }

private:
    QString m_dir;
};

TEST_F(WlrootsLayer, LostCompositorIsRejoinedAndASilentOneCostsASecond)
{
    QTemporaryDir dir;
    // The compositor may run as another user, who must reach its folder.
    QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFile::ExeGroup | QFile::ExeOther);
    PrivateSway sway(dir.filePath("sway"));
    const QByteArray socket = sway.start();
    ASSERT_FALSE(socket.isEmpty());
    WlrootsDesktop desktop(entries(), socket);
    ASSERT_TRUE(desktop.isTrusted());
    EXPECT_EQ(desktop.client().connectionCount(), 1);

    sway.stop();
    EXPECT_FALSE(desktop.isTrusted());
    EXPECT_EQ(desktop.frontApplication(), std::nullopt);
    EXPECT_EQ(desktop.idleSeconds(), 0);

    ASSERT_EQ(sway.start(), socket);
    EXPECT_TRUE(desktop.isTrusted());
    EXPECT_EQ(desktop.client().connectionCount(), 2);

    // A socket that accepts and never answers.
    const QByteArray silentPath = QFile::encodeName(dir.filePath("silent"));
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, silentPath.constData(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    WlrootsDesktop silent(entries(), silentPath);
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(silent.isTrusted());
    EXPECT_LT(timer.elapsed(), 3 * WaylandClient::replyTimeoutMsecs);
    ::close(listener);
}

// Sets environment variables for the scope, restoring them after.
class ScopedEnvironment {
public:
    explicit ScopedEnvironment(const QList<std::pair<const char*, QByteArray>>& values)
    {
        for (const auto& [name, value] : values) {
            m_saved.append({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
            qputenv(name, value);
        }
    }
    ~ScopedEnvironment()
    {
        for (const auto& [name, value] : m_saved)
            value ? qputenv(name, *value) : qunsetenv(name);
    }

private:
    QList<std::pair<const char*, std::optional<QByteArray>>> m_saved;
};

TEST_F(WlrootsLayer, DaxoctlProbeNamesTheBackendTheApplicationAndTheTitle)
{
    FootWindow firefox("firefox", "Plan – Mozilla Firefox");
    WlrootsDesktop desktop(entries(), kSocket);
    ASSERT_TRUE(test::waitUntil([&] { return frontId(desktop) == "firefox"; }));
    struct Case {
        QByteArray forced;
        QString backend;
    };
    for (const Case& c : {Case{"", "wlroots"}, Case{"x11", "x11"}}) {
        SCOPED_TRACE(c.backend.toStdString());
        ScopedEnvironment env({{"XDG_SESSION_TYPE", "wayland"}, {"XDG_CURRENT_DESKTOP", "sway"},
                               {"WAYLAND_DISPLAY", kSocket}, {"DAXO_DESKTOP", c.forced}});
        const auto probe = test::daxoctl({"probe"});
        EXPECT_EQ(probe.exitCode, 0);
        const QJsonObject o = QJsonDocument::fromJson(probe.lines().value(0).toUtf8()).object();
        EXPECT_EQ(o["backend"].toString(), c.backend);
        if (c.backend == "wlroots") {
            EXPECT_EQ(o["status"].toString(), "tracking");
            EXPECT_EQ(o["bundleId"].toString(), "firefox");
            EXPECT_EQ(o["title"].toString(), "Plan – Mozilla Firefox");
            EXPECT_EQ(o["isFullScreen"], QJsonValue(false));
            EXPECT_TRUE(o["idleSeconds"].isDouble());
        }
    }
}

} // namespace
