// The shell on the offscreen platform: what it asks and tells goes through
// the seams the program gives it, and what it opens goes to the desktop.
#include "UiTestSupport.h"

#include "app/AppState.h"
#include "app/DesktopNotifications.h"
#include "capture/AccessibilityStatus.h"
#include "pipeline/Pipeline.h"
#include "services/UpdateChecker.h"
#include "ui/AccessibilityHelp.h"
#include "ui/Shell.h"
#include "ui/WindowManager.h"
#include "ui/panel/PanelView.h"
#include "ui/panel/PanelWindow.h"

#include <QDBusConnection>
#include <QDesktopServices>
#include <gtest/gtest.h>

using namespace daxo;
using namespace daxo::ui;

namespace {

// Stands in for the browser: records what would have been opened.
class Browser : public QObject {
    Q_OBJECT
public:
    Browser() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
    ~Browser() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl& url) { opened.append(url); }
};

class ShellTest : public ::testing::Test {
protected:
    void launch()
    {
        AppState::Options options;
        options.settingsPath = settings.dir.filePath(QStringLiteral("settings.ini"));
        options.loginItem = settings.loginItem();
        options.databasePath = settings.dir.filePath(QStringLiteral("activity.sqlite"));
        options.service = {QStringLiteral("https://daxo.invalid/"), QStringLiteral("https://daxo.invalid/"),
                           std::nullopt};
        options.keychainBackend = std::make_unique<MemoryKeychainBackend>();
        options.clock = &settings.clock;
        options.scheduler = &scheduler;
        options.platform = PipelinePlatform::inert();
        options.platform->accessibility = accessibility;
        state = std::make_unique<AppState>(std::move(options));
        shell = std::make_unique<Shell>(*state, windows, confirmation, notifications, nullptr);
    }

    test::TempSettings settings;
    ManualScheduler scheduler{&settings.clock};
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
        accessibility = std::make_shared<StaticAccessibilitySupport>(false);
        accessibility->setWindowAdvice(c.advice);
        launch();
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
        shell.reset();
        state.reset();
    }
}

TEST_F(ShellTest, TheDownloadTheUpdateCheckerAsksForOpensInTheBrowser)
{
    Browser browser;
    launch();
    state->updates().download(wire::AppcastEntry{QStringLiteral("9.0"), QStringLiteral("https://example.test/daxo.tar.gz"),
                                                 std::nullopt});
    EXPECT_EQ(browser.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.test/daxo.tar.gz"))});
}

#include "ShellTests.moc"
