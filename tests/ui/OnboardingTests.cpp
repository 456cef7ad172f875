#include "UiTestSupport.h"

#include "backend/APIClient.h"
#include "capture/AccessibilityStatus.h"
#include "capture/BrowserSetup.h"
#include "common/Scheduler.h"
#include "support/SeededService.h"
#include "ui/AppToggles.h"
#include "ui/WebPages.h"
#include "ui/onboarding/AccessibilityStep.h"
#include "ui/onboarding/AppsStep.h"
#include "ui/onboarding/DoneStep.h"
#include "ui/onboarding/OnboardingController.h"
#include "ui/onboarding/OnboardingWindow.h"
#include "ui/onboarding/ProgressCapsules.h"
#include "ui/onboarding/SignInStep.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

using namespace daxo;
using namespace daxo::ui;
using Step = OnboardingController::Step;

namespace {

class FakeHost : public OnboardingHost {
public:
    bool signedIn = false;
    QStringList signIns;
    bool busyDuringSignIn = false;
    int finishes = 0;
    OnboardingController* flow = nullptr;

    bool isSignedIn() const override { return signedIn; }
    QCoro::Task<> didSignIn(QString email) override
    {
        signIns << email;
        busyDuringSignIn = flow && flow->isBusy();
        signedIn = true;
        co_return;
    }
    void finishOnboarding() override { ++finishes; }
};

// An accessibility switch that never announces a change, as some launchers do.
class SilentSupport : public AccessibilitySupport {
public:
    bool windows = true;
    bool enabled = false;
    int turnOns = 0;
    bool canReadWindows() override { return windows; }
    bool isEnabled() const override { return enabled; }
    bool setEnabled(bool on) override
    {
        ++turnOns;
        enabled = on;
        return true;
    }
    std::optional<AccessAdvice> windowAdvice() override { return std::nullopt; }
    bool grantWindows() override { return false; }
};

class OnboardingTest : public test::SeededServiceTest {
protected:
    OnboardingTest()
    {
        const QString url = QString::fromStdString(service->url());
        api = std::make_unique<APIClient>(ServiceConfig{url, url, std::nullopt}, *keychain);
    }

    std::unique_ptr<OnboardingWindow> makeWindow()
    {
        auto window = std::make_unique<OnboardingWindow>(
            OnboardingParts{host, *api, *keychain, *settings.model, support, scheduler});
        host.flow = &window->controller();
        window->show();
        return window;
    }

    QString freshEmail() const
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return QStringLiteral("%1.%2@studio.test").arg(QString::fromLatin1(info->name()).toLower()).arg(++counter);
    }

    static inline int counter = 0;
    test::TempSettings settings;
    std::unique_ptr<Keychain> keychain = test::memoryKeychain();
    std::unique_ptr<APIClient> api;
    FakeHost host;
    SilentSupport support;
    ManualScheduler scheduler;
};

TEST(OnboardingTrim, RemovesSpacesAndTabsButNotLineBreaks)
{
    const struct {
        QString in, out;
    } cases[] = {
        {QStringLiteral("  anna@studio.test\t"), QStringLiteral("anna@studio.test")},
        {QStringLiteral("\u00a0123456\u2003"), QStringLiteral("123456")},
        {QStringLiteral("\nanna@studio.test\n"), QStringLiteral("\nanna@studio.test\n")},
        {QStringLiteral(" a b "), QStringLiteral("a b")},
        {QStringLiteral("   "), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(trimHorizontalSpace(c.in), c.out) << c.in.toStdString();
}

TEST_F(OnboardingTest, SendNeedsAnAtButReturnSendsAnyway)
{
    auto window = makeWindow();
    auto* step = qobject_cast<SignInStep*>(window->currentStep());
    ASSERT_TRUE(step);
    auto* send = test::button(window.get(), QStringLiteral("Send code"));
    ASSERT_TRUE(send);
    EXPECT_FALSE(send->isEnabled());
    step->emailField()->setText(QStringLiteral("anna.studio.test"));
    EXPECT_FALSE(send->isEnabled());

    const long before = service->requestCount("/auth/generate-otp");
    QTest::keyClick(step->emailField(), Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return !window->controller().isBusy(); }));
    EXPECT_EQ(service->requestCount("/auth/generate-otp"), before + 1);

    step->emailField()->setText(QStringLiteral("anna@studio.test"));
    EXPECT_TRUE(send->isEnabled());
}

TEST_F(OnboardingTest, SignsInWithTrimmedAddressAndCodeThenMovesToPrivacy)
{
    auto window = makeWindow();
    auto* step = qobject_cast<SignInStep*>(window->currentStep());
    const QString email = freshEmail();
    step->emailField()->setText(QStringLiteral("  %1 \t").arg(email));
    test::button(window.get(), QStringLiteral("Send code"))->click();
    EXPECT_TRUE(window->controller().isBusy());
    ASSERT_TRUE(test::waitUntil([&] { return window->controller().isSent(); }));
    EXPECT_FALSE(window->controller().isBusy());
    EXPECT_FALSE(step->emailField()->isEnabled());
    EXPECT_FALSE(test::button(window.get(), QStringLiteral("Send code")));

    const QString code = QString::fromStdString(service->waitForOtp(email.toStdString()));
    auto* verify = test::button(window.get(), QStringLiteral("Verify"));
    ASSERT_TRUE(verify);
    step->codeField()->setText(QStringLiteral(" %1 ").arg(code));
    verify->click();
    ASSERT_TRUE(test::waitUntil([&] { return window->controller().step() == Step::privacy; }));
    EXPECT_EQ(host.signIns, QStringList{email});
    EXPECT_TRUE(host.busyDuringSignIn);
    EXPECT_FALSE(window->controller().isBusy());
    EXPECT_EQ(keychain->get(Keychain::Key::email), email);
    EXPECT_EQ(window->capsules()->reached(), 1);
}

TEST_F(OnboardingTest, ShortCodeKeepsVerifyDisabledButReturnSubmitsAndShowsTheError)
{
    auto window = makeWindow();
    auto* step = qobject_cast<SignInStep*>(window->currentStep());
    step->emailField()->setText(freshEmail());
    QTest::keyClick(step->emailField(), Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return window->controller().isSent(); }));

    step->codeField()->setText(QStringLiteral("123"));
    EXPECT_FALSE(test::button(window.get(), QStringLiteral("Verify"))->isEnabled());
    const long before = service->requestCount("/auth/verify-otp");
    QTest::keyClick(step->codeField(), Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return !window->controller().error().isEmpty(); }));
    EXPECT_EQ(service->requestCount("/auth/verify-otp"), before + 1);
    EXPECT_FALSE(window->controller().isBusy());
    EXPECT_EQ(window->controller().step(), Step::signIn);
    const QString error = window->controller().error();
    EXPECT_TRUE(test::findNamed<QLabel>(window.get(), error));

    // Back to the address: editable again, the code gone, the error kept.
    test::button(window.get(), QStringLiteral("Use a different email"))->click();
    EXPECT_TRUE(step->emailField()->isEnabled());
    EXPECT_TRUE(step->codeField()->text().isEmpty());
    EXPECT_TRUE(test::button(window.get(), QStringLiteral("Send code")));
    EXPECT_TRUE(test::findNamed<QLabel>(window.get(), error));
    EXPECT_TRUE(host.signIns.isEmpty());
}

TEST_F(OnboardingTest, AFailedRequestShowsTheServiceErrorAndClearsBusy)
{
    service->failNext("/auth/generate-otp", 503, "down for maintenance");
    auto window = makeWindow();
    auto* step = qobject_cast<SignInStep*>(window->currentStep());
    step->emailField()->setText(freshEmail());
    test::button(window.get(), QStringLiteral("Send code"))->click();
    ASSERT_TRUE(test::waitUntil([&] { return !window->controller().isBusy(); }));
    EXPECT_EQ(window->controller().error(), QStringLiteral("HTTP 503: down for maintenance"));
    EXPECT_FALSE(window->controller().isSent());
}

TEST_F(OnboardingTest, SignInFailuresReadAsTheServiceAnswerOrTheNetworkFailureWithoutTheAddress)
{
    // A loopback port nothing listens on.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString refusedUrl = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();

    const struct {
        int status;          // answered by the service; 0 for the addresses below
        QString url;         // another service address, or empty
        QString shown;
    } cases[] = {
        {400, {}, QStringLiteral(R"(HTTP 400: {"detail":"Enter a valid email address."})")},
        {401, {}, QStringLiteral(R"(HTTP 401: {"detail":"Enter a valid email address."})")},
        {500, {}, QStringLiteral(R"(HTTP 500: {"detail":"Enter a valid email address."})")},
        {0, QStringLiteral("https://daxo.invalid"), QStringLiteral("A server with the specified hostname could not be found.")},
        {0, refusedUrl, QStringLiteral("Could not connect to the server.")},
    };
    for (const auto& c : cases) {
        if (c.status)
            service->failNext("/auth/generate-otp", c.status, R"({"detail":"Enter a valid email address."})");
        else
            api = std::make_unique<APIClient>(ServiceConfig{c.url, c.url, std::nullopt}, *keychain);
        auto window = makeWindow();
        auto* step = qobject_cast<SignInStep*>(window->currentStep());
        step->emailField()->setText(freshEmail());
        test::button(window.get(), QStringLiteral("Send code"))->click();
        ASSERT_TRUE(test::waitUntil([&] { return !window->controller().isBusy(); })) << c.shown.toStdString();
        EXPECT_EQ(window->controller().error(), c.shown);
        EXPECT_TRUE(test::findNamed<QLabel>(window.get(), c.shown)) << c.shown.toStdString();
        EXPECT_FALSE(window->controller().isSent());
    }
}

TEST_F(OnboardingTest, PrefillsTheStoredAddressAndResumesAtPrivacyWhenSignedIn)
{
    keychain->set(Keychain::Key::email, QStringLiteral("kept@studio.test"));
    {
        auto window = makeWindow();
        auto* step = qobject_cast<SignInStep*>(window->currentStep());
        ASSERT_TRUE(step);
        EXPECT_EQ(step->emailField()->text(), QStringLiteral("kept@studio.test"));
    }
    host.signedIn = true;
    auto window = makeWindow();
    EXPECT_EQ(window->controller().step(), Step::privacy);
    EXPECT_EQ(window->capsules()->reached(), 1);
    EXPECT_TRUE(test::button(window.get(), QStringLiteral("I understand, continue")));
}

TEST_F(OnboardingTest, StepsOnlyMoveForwardToStartTracking)
{
    host.signedIn = true;
    auto window = makeWindow();
    test::button(window.get(), QStringLiteral("I understand, continue"))->click();
    EXPECT_EQ(window->controller().step(), Step::accessibility);
    test::button(window.get(), QStringLiteral("Skip for now"))->click();
    EXPECT_EQ(window->controller().step(), Step::apps);
    test::button(window.get(), QStringLiteral("Continue"))->click();
    EXPECT_EQ(window->controller().step(), Step::done);
    EXPECT_EQ(window->capsules()->reached(), 4);

    test::button(window.get(), QStringLiteral("Start tracking"))->click();
    EXPECT_TRUE(settings.model->onboardingComplete());
    EXPECT_TRUE(settings.model->launchAtLogin());
    EXPECT_TRUE(QFile::exists(settings.loginEntryPath()));
    EXPECT_EQ(host.finishes, 1);
    EXPECT_FALSE(window->isVisible());
}

TEST(WebPages, TheTimePageIsTypedAsTheUserWouldWithItsPortAndBase)
{
    const struct {
        const char* web;
        const char* typed;
    } cases[] = {
        {"https://app.daxo.example", "app.daxo.example/time"},
        {"http://127.0.0.1:8765", "127.0.0.1:8765/time"},
        {"https://ann:secret@studio.example:8443/daxo", "studio.example:8443/daxo/time"},
        {"https://studio.example/daxo/", "studio.example/daxo/time"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(webPages::typed(webPages::time(QUrl(QString::fromLatin1(c.web)))), QString::fromLatin1(c.typed));
}

TEST_F(OnboardingTest, TheLastStepNamesTheTimePageAndThePrivacyStepBothPlacesThatRevokeTheDevice)
{
    host.signedIn = true;
    auto window = makeWindow();
    const auto shows = [&](const QString& words) {
        const QList<QLabel*> labels = window->findChildren<QLabel*>();
        return std::any_of(labels.begin(), labels.end(),
                           [&](const QLabel* label) { return label->isVisible() && label->text().contains(words); });
    };
    EXPECT_TRUE(shows(QStringLiteral("Revoke this device in the Devices tab of DAXO Settings, or under Settings › "
                                     "Time in the DAXO web app.")));
    for (int i = 0; i < 3; ++i)
        window->controller().next();
    const QUrl web(QString::fromStdString(service->url()));
    ASSERT_NE(web.port(), -1);
    EXPECT_TRUE(shows(QStringLiteral("you review them at 127.0.0.1:%1/time.").arg(web.port())));
}

TEST_F(OnboardingTest, StartTrackingWithTheLoginSwitchOffLeavesTheLoginItemAsItWas)
{
    for (const bool entryBefore : {false, true}) {
        settings.model->setLaunchAtLogin(entryBefore);
        host.signedIn = true;
        auto window = makeWindow();
        for (int i = 0; i < 3; ++i)
            window->controller().next();
        auto* done = qobject_cast<DoneStep*>(window->currentStep());
        ASSERT_TRUE(done);
        EXPECT_TRUE(done->launchSwitch()->isChecked());
        done->launchSwitch()->setChecked(false);
        test::button(window.get(), QStringLiteral("Start tracking"))->click();
        EXPECT_EQ(QFile::exists(settings.loginEntryPath()), entryBefore);
        EXPECT_TRUE(settings.model->onboardingComplete());
    }
}

TEST_F(OnboardingTest, AccessibilityTurnsGrantedByPollAndContinueFollows)
{
    host.signedIn = true;
    auto window = makeWindow();
    window->controller().next();
    auto* step = qobject_cast<AccessibilityStep*>(window->currentStep());
    ASSERT_TRUE(step);
    EXPECT_TRUE(test::findNamed<QLabel>(window.get(), QStringLiteral("Waiting for permission…")));
    EXPECT_FALSE(test::button(window.get(), QStringLiteral("Continue"))->isEnabled());

    // Switched on elsewhere, unannounced: the next poll notices.
    support.enabled = true;
    scheduler.advance(AccessibilityStep::pollSeconds);
    EXPECT_TRUE(test::findNamed<QLabel>(window.get(), QStringLiteral("Granted")));
    EXPECT_TRUE(test::button(window.get(), QStringLiteral("Continue"))->isEnabled());

    // Revoked while shown: Continue turns off again.
    support.windows = false;
    scheduler.advance(AccessibilityStep::pollSeconds);
    EXPECT_FALSE(test::button(window.get(), QStringLiteral("Continue"))->isEnabled());
}

TEST_F(OnboardingTest, TurnOnAccessibilitySetsTheSwitchAndAnnouncedChangesShowAtOnce)
{
    host.signedIn = true;
    StaticAccessibilitySupport announcing(true, false);
    auto window = std::make_unique<OnboardingWindow>(
        OnboardingParts{host, *api, *keychain, *settings.model, announcing, scheduler});
    window->show();
    window->controller().next();
    test::button(window.get(), QStringLiteral("Turn on accessibility"))->click();
    EXPECT_TRUE(announcing.isEnabled());
    EXPECT_TRUE(test::findNamed<QLabel>(window.get(), QStringLiteral("Granted")));
    EXPECT_TRUE(test::findNamed<QLabel>(
        window.get(), QStringLiteral("Accessibility is on. Restart your browsers so that they offer page addresses.")));
    EXPECT_FALSE(scheduler.untilNext() && *scheduler.untilNext() > AccessibilityStep::pollSeconds);

    // The poll stops when the step is left.
    test::button(window.get(), QStringLiteral("Continue"))->click();
    EXPECT_FALSE(scheduler.untilNext().has_value());
}

TEST_F(OnboardingTest, TheDesktopsAdviceShowsWithItsActionUntilWindowsCanBeRead)
{
    host.signedIn = true;
    StaticAccessibilitySupport gnome(false, true);
    const QString advice = QStringLiteral("The extension is switched off.");
    gnome.setWindowAdvice(AccessAdvice{advice, QStringLiteral("Turn on the GNOME Shell extension")});
    auto window = std::make_unique<OnboardingWindow>(
        OnboardingParts{host, *api, *keychain, *settings.model, gnome, scheduler});
    window->show();
    window->controller().next();
    EXPECT_TRUE(test::findNamed<QLabel>(window.get(), advice));
    EXPECT_FALSE(test::button(window.get(), QStringLiteral("Continue"))->isEnabled());

    test::button(window.get(), QStringLiteral("Turn on the GNOME Shell extension"))->click();
    EXPECT_TRUE(test::findNamed<QLabel>(window.get(), QStringLiteral("Granted")));
    EXPECT_FALSE(test::findNamed<QLabel>(window.get(), advice));
    EXPECT_FALSE(test::button(window.get(), QStringLiteral("Turn on the GNOME Shell extension")));
}

TEST_F(OnboardingTest, TheAccessStepSetsUpTheInstalledChromiumBrowsersForTheUser)
{
    QTemporaryDir root;
    const QString system = root.filePath("system/applications");
    QDir().mkpath(system);
    QFile entry(system + "/chromium.desktop");
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nName=Chromium\nExec=/usr/bin/chromium %U\n");
    entry.close();
    BrowserSetup browsers(root.filePath("home"), {system});

    host.signedIn = true;
    auto window = std::make_unique<OnboardingWindow>(
        OnboardingParts{host, *api, *keychain, *settings.model, support, scheduler, &browsers});
    window->show();
    window->controller().next();
    test::button(window.get(), QStringLiteral("Set up Chromium-based browsers"))->click();
    EXPECT_TRUE(browsers.isSetUp("chromium"));
    bool restartSaid = false;
    for (const QLabel* label : window->findChildren<QLabel*>())
        restartSaid = restartSaid || label->text().startsWith("Quit chromium completely and start it again.");
    EXPECT_TRUE(restartSaid);

    // Without such a browser the step does not offer it.
    BrowserSetup none(root.filePath("home"), {root.filePath("empty")});
    auto plain = std::make_unique<OnboardingWindow>(
        OnboardingParts{host, *api, *keychain, *settings.model, support, scheduler, &none});
    plain->show();
    plain->controller().next();
    EXPECT_FALSE(test::button(plain.get(), QStringLiteral("Set up Chromium-based browsers")));
}

TEST_F(OnboardingTest, AppsStepListsLinuxAppsByCategoryAndPersistsToggles)
{
    host.signedIn = true;
    auto window = makeWindow();
    window->controller().next();
    window->controller().next();
    auto* step = qobject_cast<AppsStep*>(window->currentStep());
    ASSERT_TRUE(step);

    QStringList headers;
    for (auto* group : step->findChildren<QGroupBox*>())
        headers << group->title();
    QStringList expected;
    for (const AppSection& section : appSections(AppCatalog::knownOnLinux()))
        expected << section.header;
    EXPECT_EQ(headers, expected);
    EXPECT_FALSE(headers.contains(QStringLiteral("Site_visit")));

    for (const TrackedApp& app : AppCatalog::known()) {
        QCheckBox* box = step->toggles()->toggle(app.name);
        EXPECT_EQ(box != nullptr, app.onLinux) << app.name.toStdString();
        if (box) {
            EXPECT_EQ(box->isChecked(), settings.model->trackedAppNames().contains(app.name));
        }
    }
    const TrackedApp first = AppCatalog::knownOnLinux().first();
    const bool was = settings.model->trackedAppNames().contains(first.name);
    step->toggles()->toggle(first.name)->click();
    EXPECT_EQ(settings.model->trackedAppNames().contains(first.name), !was);
    SettingsModel reread(settings.dir.filePath(QStringLiteral("settings.ini")), settings.loginItem(), settings.clock);
    EXPECT_EQ(reread.trackedAppNames(), settings.model->trackedAppNames());
}

} // namespace

TEST_F(OnboardingTest, AWindowMadeSmallForTheScreenScrollsItsStepToItsButton)
{
    host.signedIn = true;
    auto window = makeWindow();
    ASSERT_EQ(window->controller().step(), Step::privacy);
    // As large as a 768-pixel screen at a scale of 2 leaves it.
    window->setMinimumSize(0, 0);
    window->resize(OnboardingWindow::size.width(), 300);
    auto* scroll = qobject_cast<QScrollArea*>(window->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly));
    QAbstractButton* next = test::button(window.get(), QStringLiteral("I understand, continue"));
    ASSERT_TRUE(scroll && next);
    EXPECT_TRUE(test::waitUntil([&] { return scroll->verticalScrollBar()->maximum() > 0; }));
    scroll->ensureWidgetVisible(next);
    const QRect shown(next->mapTo(window.get(), QPoint(0, 0)), next->size());
    EXPECT_TRUE(window->rect().contains(shown)) << shown.top() << ".." << shown.bottom() << " in " << window->height();
    next->click();
    EXPECT_EQ(window->controller().step(), Step::accessibility);
}
