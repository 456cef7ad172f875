// The shell on the offscreen platform: what it asks and tells goes through
// the seams the program gives it, and what it opens goes to the desktop.
#include "UiTestSupport.h"

#include "app/AppState.h"
#include "app/DesktopNotifications.h"
#include "backend/APIClient.h"
#include "capture/AccessibilityStatus.h"
#include "pipeline/Pipeline.h"
#include "services/UpdateChecker.h"
#include "ui/AccessibilityHelp.h"
#include "ui/Shell.h"
#include "ui/WindowManager.h"
#include "ui/panel/PanelView.h"
#include "ui/panel/PanelWindow.h"
#include "ui/tray/TrayIcon.h"

#include <QDBusConnection>
#include <QDesktopServices>
#include <QMenu>
#include <QSystemTrayIcon>
#include <gtest/gtest.h>

using namespace daxo;
using namespace daxo::ui;

namespace {

// Stands in for the browser: records what would have been opened.
class Browser : public QObject {
    Q_OBJECT
public:
    // Routes every https URL that QDesktopServices opens to the open slot instead of the desktop,
    // so the test can see what the shell asked to open. The destructor removes the handler so that
    // later tests do not reach a destroyed object.
    Browser() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
    ~Browser() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl& url) { opened.append(url); }
};

// Builds an AppState and a Shell over temporary files, an in-memory keychain, a manual clock and
// scheduler, and scripted answers in place of the user. Members are destroyed in reverse order, so
// shell goes first, then state, then everything they hold pointers or references to.
class ShellTest : public ::testing::Test {
protected:
    // `signedIn`: an account that finished setup on an earlier run.
    void launch(bool signedIn = false)
    {
        AppState::Options options;
        options.settingsPath = settings.dir.filePath(QStringLiteral("settings.ini"));
        options.loginItem = settings.loginItem();
        options.databasePath = settings.dir.filePath(QStringLiteral("activity.sqlite"));
        options.service = {QStringLiteral("https://daxo.invalid/"), QStringLiteral("https://daxo.invalid/"),
                           std::nullopt};
        // For a signed-in launch, the email and refresh token go into the keychain, and onboarding
        // is saved to the same settings file before AppState is built. AppState therefore starts
        // out signed in and past setup.
        auto keychain = std::make_unique<MemoryKeychainBackend>();
        if (signedIn) {
            keychain->write(QStringLiteral("email"), QStringLiteral("studio@example.test"));
            keychain->write(QStringLiteral("refresh"), QStringLiteral("r"));
            SettingsModel(options.settingsPath, options.loginItem, settings.clock).setOnboardingComplete(true);
        }
        options.keychainBackend = std::move(keychain);
        options.clock = &settings.clock;
        options.scheduler = &scheduler;
        // Starts from an inert platform but swaps in the fixture's accessibility object. Tests can
        // then set its advice before launch and read canReadWindows afterwards.
        options.platform = PipelinePlatform::inert();
        options.platform->accessibility = accessibility;
        state = std::make_unique<AppState>(std::move(options));
        const AppState::Parts& parts = state->parts();
        // The Shell takes the state's parts, the window manager, the confirmation and the
        // notifications by reference, so all of them must outlive it.
        shell = std::make_unique<Shell>(ShellParts{*state, parts.pipeline, parts.rules, parts.uploader, parts.sync,
                                                   parts.updates, parts.api.webUrl(), windows, confirmation,
                                                   notifications});
    }

    // The tray's menu entry under `path`, as the user picks it.
    QAction* trayEntry(const QStringList& path) const
    {
        // Walks the tray menu one label at a time, starting at the context menu. For example,
        // {"Pause", "For 1 hour"} finds Pause, enters its submenu, then returns the "For 1 hour"
        // action. Any missing label or missing submenu gives nullptr.
        QMenu* menu = shell->tray().findChild<QSystemTrayIcon*>()->contextMenu();
        for (const QString& text : path) {
            const QList<QAction*> actions = menu->actions();
            const auto found = std::find_if(actions.begin(), actions.end(),
                                            [&](const QAction* a) { return a->text() == text; });
            if (found == actions.end())
                return nullptr;
            if (text == path.last())
                return *found;
            menu = (*found)->menu();
            if (!menu)
                return nullptr;
        }
        // Reached only for an empty path.
        return nullptr;
    }

    test::TempSettings settings;
    ManualScheduler scheduler{&settings.clock};
    // Starts with window reading unavailable, so the help flow has something to remedy.
    std::shared_ptr<StaticAccessibilitySupport> accessibility = std::make_shared<StaticAccessibilitySupport>(false);
    test::ScriptedConfirmation confirmation;
    DesktopNotifications notifications{QDBusConnection::sessionBus()};
    WindowManager windows;
    std::unique_ptr<AppState> state;
    std::unique_ptr<Shell> shell;
};

} // namespace

TEST_F(ShellTest, HelpWithReadingWindowsIsANoticeThatOffersTheDesktopsRemedy)
{
    const struct {
        const char* name;
        std::optional<AccessAdvice> advice;
        bool answer;
        QString details;
        QString action;
        bool readable;
    } cases[] = {
        {"the desktop's advice, taken", AccessAdvice{QStringLiteral("Allow it."), QStringLiteral("Allow")}, true,
         QStringLiteral("Allow it."), QStringLiteral("Allow"), true},
        {"the desktop's advice, declined", AccessAdvice{QStringLiteral("Allow it."), QStringLiteral("Allow")}, false,
         QStringLiteral("Allow it."), QStringLiteral("Allow"), false},
        {"no advice: what each desktop needs", std::nullopt, true, windowReadingHelp(), QString(), false},
    };
    for (const auto& c : cases) {
        // A fresh accessibility object for each case, set before launch copies the pointer. Taking
        // the advice in the first case makes windows readable, and that must not carry over to the
        // next case.
        accessibility = std::make_shared<StaticAccessibilitySupport>(false);
        accessibility->setWindowAdvice(c.advice);
        launch();
        // ScriptedConfirmation::inform returns true only when answer is set and the notice offers
        // an action. In the third case the action is empty, so answering yes still leaves windows
        // unreadable.
        confirmation.answer = c.answer;
        confirmation.notices.clear();
        Q_EMIT shell->panel().view()->accessibilityHelpRequested();
        ASSERT_EQ(confirmation.notices.size(), 1) << c.name;
        const test::ScriptedConfirmation::Notice& notice = confirmation.notices[0];
        EXPECT_EQ(notice.title, QStringLiteral("DAXO")) << c.name;
        EXPECT_EQ(notice.message, QStringLiteral("DAXO can't read windows on this desktop")) << c.name;
        EXPECT_EQ(notice.details, c.details) << c.name;
        EXPECT_EQ(notice.action, c.action) << c.name;
        EXPECT_EQ(accessibility->canReadWindows(), c.readable) << c.name;
        // The shell is reset before the state because it holds references into the state. The next
        // case then launches from scratch.
        shell.reset();
        state.reset();
    }
}

TEST_F(ShellTest, TheDownloadTheUpdateCheckerAsksForOpensInTheBrowser)
{
    // Created before launch and kept for the whole test, so the handler is in place when the
    // update checker's download goes out to the desktop.
    Browser browser;
    launch();
    const QUrl download(QStringLiteral("https://example.test/daxo.tar.gz"));
    state->parts().updates.download(wire::AppcastEntry{QStringLiteral("9.0"), download.toString(), std::nullopt});
    EXPECT_EQ(browser.opened, QList<QUrl>{download});
}

TEST_F(ShellTest, PausingFromTheTrayMenuShowsOnTheIconAndInThePanelWhenItOpens)
{
    launch(true);
    ASSERT_FALSE(state->isPaused());
    QAction* forAnHour = trayEntry({QStringLiteral("Pause"), QStringLiteral("For 1 hour")});
    ASSERT_NE(forAnHour, nullptr);

    forAnHour->trigger();
    // The manual clock does not move on its own, so "For 1 hour" must give exactly now plus 3600
    // seconds.
    EXPECT_EQ(state->parts().settings.pausedUntil(), settings.clock.now().addSecs(3600));
    const QString paused = state->statusLine();
    EXPECT_TRUE(paused.startsWith(QStringLiteral("Paused until "))) << paused.toStdString();
    // The tooltip follows the pause through queued updates, so the test waits for it rather than
    // checking at once.
    EXPECT_TRUE(test::waitUntil([&] { return shell->tray().toolTip() == QStringLiteral("DAXO: ") + paused; }));
    // Once paused, the menu offers Resume in place of the Pause submenu. The last assertion checks
    // the reverse after resuming.
    ASSERT_NE(trayEntry({QStringLiteral("Resume tracking")}), nullptr);

    // The hidden panel is filled in as it opens.
    EXPECT_FALSE(shell->panel().view()->content().paused);
    shell->showPanel();
    EXPECT_TRUE(shell->panel().isVisible());
    EXPECT_TRUE(shell->panel().view()->content().paused);
    EXPECT_EQ(shell->panel().view()->content().statusLine, paused);

    // While open, it follows.
    trayEntry({QStringLiteral("Resume tracking")})->trigger();
    EXPECT_FALSE(state->isPaused());
    EXPECT_TRUE(test::waitUntil([&] { return !shell->panel().view()->content().paused; }));
    EXPECT_EQ(shell->panel().view()->content().statusLine, state->statusLine());
    EXPECT_NE(trayEntry({QStringLiteral("Pause"), QStringLiteral("For 1 hour")}), nullptr);
}

#include "ShellTests.moc"
