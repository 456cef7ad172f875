#include "capture/LinuxWindowProbe.h"
#include "capture/Sampler.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <variant>

using namespace daxo;
using namespace std::chrono_literals;

namespace {

struct FakeDesktop : AccessTrust, FrontApplicationSource, IdleTimeSource, WindowProbe {
    std::atomic<bool> trusted = true;
    std::optional<FrontApplication> front;
    std::optional<AXWindowInfo> window;
    double idle = 3;
    // What the tick asked of the window probe.
    std::atomic<int> probeCalls = 0;
    std::optional<bool> lastWantsURL;
    qint32 lastPid = 0;

    bool isTrusted() override { return trusted; }
    std::optional<FrontApplication> frontApplication() override { return front; }
    double idleSeconds() override { return idle; }
    std::optional<AXWindowInfo> focusedWindow(qint32 pid, bool wantsURL) override
    {
        ++probeCalls;
        lastPid = pid;
        lastWantsURL = wantsURL;
        return window;
    }
};

// A record of recent files that knows one file, shown under one title.
struct FakeRecent : RecentDocumentSource {
    QString title;
    QString path;
    std::vector<std::pair<FrontApplication, QString>> asked;

    std::optional<QString> documentFor(const FrontApplication& app, const QString& shown) override
    {
        asked.emplace_back(app, shown);
        return shown == title ? std::optional(path) : std::nullopt;
    }
};

// Command lines by process id; a process not listed cannot be read.
struct FakeProcesses : ProcessArgumentsSource {
    std::map<qint32, QStringList> lines;
    std::optional<QStringList> arguments(qint32 pid) override
    {
        const auto it = lines.find(pid);
        return it == lines.end() ? std::nullopt : std::optional(it->second);
    }
};

using Event = std::variant<Sample, SamplerStatus>;

// Blocks the main thread until a running sampler's first tick has read the
// window and posted what it found; false when no tick came.
bool blockPastTheFirstTick(const FakeDesktop& desktop)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (desktop.probeCalls == 0 && elapsed.elapsed() < 5000)
        QThread::msleep(10);
    QThread::msleep(200);
    return desktop.probeCalls > 0;
}

// Signed in, with these applications allowed.
SamplingPolicy tracking(const QSet<QString>& names)
{
    SamplingPolicy policy;
    policy.signedIn = true;
    policy.trackedAppNames = names;
    return policy;
}

// Signed in, with every application the tests put in front allowed, whatever
// the catalog calls it.
SamplingPolicy allowingAll()
{
    SamplingPolicy policy = tracking({});
    policy.customApps = {TrackedApp{QStringLiteral("Terminal"), {QStringLiteral("xterm")}},
                         TrackedApp{QStringLiteral("Slack"), {QStringLiteral("slack")}},
                         TrackedApp{QStringLiteral("Google Meet"), {QStringLiteral("chrome-kjgfgldnnfoeklkmfkjfagphfepbbdan")}}};
    for (const TrackedApp& app : AppCatalog::known() + policy.customApps)
        policy.trackedAppNames.insert(app.name);
    return policy;
}

class SamplerTick : public ::testing::Test {
protected:
    std::shared_ptr<FakeDesktop> desktop = std::make_shared<FakeDesktop>();
    std::shared_ptr<FakeRecent> recent = std::make_shared<FakeRecent>();
    std::shared_ptr<FakeProcesses> processes = std::make_shared<FakeProcesses>();
    ManualClock clock;
    Sampler sampler{{desktop, desktop, desktop, desktop, recent, processes}, clock};
    std::vector<Event> events;

    void SetUp() override
    {
        desktop->front = FrontApplication{QStringLiteral("Firefox"), QStringLiteral("firefox"), 4242};
        desktop->window = AXWindowInfo{QStringLiteral("Plan – Mozilla Firefox"), std::nullopt, false,
                                       QStringLiteral("https://example.com/plan")};
        QObject::connect(&sampler, &Sampler::sampled, [this](const Sample& s) { events.emplace_back(s); });
        QObject::connect(&sampler, &Sampler::reported, [this](const SamplerStatus& s) { events.emplace_back(s); });
        sampler.setPolicy(allowingAll());
    }

    // The single status of one tick, and its sample if it made one.
    std::pair<SamplerStatus, std::optional<Sample>> tickOnce()
    {
        events.clear();
        sampler.tick();
        EXPECT_GE(events.size(), 1u);
        EXPECT_LE(events.size(), 2u);
        EXPECT_TRUE(std::holds_alternative<SamplerStatus>(events.back())) << "the status comes last";
        std::optional<Sample> sample;
        if (events.size() == 2)
            sample = std::get<Sample>(events.front());
        return {std::get<SamplerStatus>(events.back()), sample};
    }
};

TEST_F(SamplerTick, GateStatusEndsTheTickBeforeAnyDesktopRead)
{
    const QDateTime until = addSeconds(clock.now(), 600);
    SamplingPolicy signedOut = allowingAll();
    signedOut.signedIn = false;
    SamplingPolicy paused = allowingAll();
    paused.pausedUntil = until;
    SamplingPolicy afterHours = allowingAll();
    afterHours.workHours = {true, {}, 0, 1440};
    for (const auto& [policy, gated] : std::vector<std::pair<SamplingPolicy, SamplerStatus>>{
             {SamplingPolicy(), SamplerStatus::signedOut()},
             {signedOut, SamplerStatus::signedOut()},
             {paused, SamplerStatus::paused(until)},
             {afterHours, SamplerStatus::outsideWorkHours()}}) {
        sampler.setPolicy(policy);
        desktop->trusted = false;   // would say needsAccessibility if read
        const auto [status, sample] = tickOnce();
        EXPECT_EQ(status, gated) << samplerStatusWord(gated.kind).toStdString();
        EXPECT_FALSE(sample);
    }
    EXPECT_EQ(desktop->probeCalls, 0);
}

TEST_F(SamplerTick, PolicyIsWeighedAgainstTheClockAtEachTick)
{
    // Nobody pushes anything when a pause or the work hours end: the next
    // tick sees it.
    SamplingPolicy policy = allowingAll();
    policy.pausedUntil = addSeconds(clock.now(), 10);
    const QDateTime local = clock.now().toLocalTime();
    const int minute = local.time().hour() * 60 + local.time().minute();
    policy.workHours = {true, {local.date().dayOfWeek() % 7 + 1}, 0, minute + 1};
    sampler.setPolicy(policy);
    EXPECT_EQ(tickOnce().first, SamplerStatus::paused(*policy.pausedUntil));
    clock.advance(10);
    EXPECT_EQ(tickOnce().first, SamplerStatus::tracking("Firefox")) << "a pause ends at its end";
    clock.advance(60);
    EXPECT_EQ(tickOnce().first, SamplerStatus::outsideWorkHours());
}

TEST_F(SamplerTick, UntrustedReportsNeedsAccessibilityEvenForAnAllowedApp)
{
    desktop->trusted = false;
    const auto [status, sample] = tickOnce();
    EXPECT_EQ(status, SamplerStatus::needsAccessibility());
    EXPECT_FALSE(sample);
}

TEST_F(SamplerTick, NothingUsableInFrontIsIdleWithoutSample)
{
    const std::vector<std::optional<FrontApplication>> fronts = {
        std::nullopt,
        FrontApplication{std::nullopt, QStringLiteral("firefox"), 4242},
        FrontApplication{QString(), QStringLiteral("firefox"), 4242},
        // This process itself.
        FrontApplication{QStringLiteral("DAXO Activity"), QStringLiteral("daxo-activity"),
                         qint32(QCoreApplication::applicationPid())},
    };
    for (const auto& front : fronts) {
        desktop->front = front;
        const auto [status, sample] = tickOnce();
        EXPECT_EQ(status, SamplerStatus::idle());
        EXPECT_FALSE(sample);
    }
    EXPECT_EQ(desktop->probeCalls, 0);
}

TEST_F(SamplerTick, AppNotAllowedIsReportedByNameAndItsWindowIsNotRead)
{
    desktop->front = FrontApplication{QStringLiteral("Terminal"), std::nullopt, 77};
    sampler.setPolicy(tracking({QStringLiteral("Firefox")}));
    const auto [status, sample] = tickOnce();
    EXPECT_EQ(status, SamplerStatus::appNotTracked("Terminal"));
    EXPECT_FALSE(sample);
    EXPECT_EQ(desktop->probeCalls, 0);
}

TEST_F(SamplerTick, WithoutAllowedApplicationsNothingIsTracked)
{
    sampler.setPolicy(tracking({}));
    EXPECT_EQ(tickOnce().first, SamplerStatus::appNotTracked("Firefox"));
}

TEST_F(SamplerTick, PrivateWindowsAndIgnoredSitesAreNeverSampled)
{
    struct Case {
        QString title;
        QString url;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("Mozilla Firefox Private Browsing"), QStringLiteral("https://example.com/")},
        {QStringLiteral("New Incognito tab - Google Chrome"), QStringLiteral("https://example.com/")},
        {QStringLiteral("Accounts"), QStringLiteral("https://secure.chase.com/web/auth?x=1")},
        {QStringLiteral("PayPal"), QStringLiteral("https://user:pw@www.paypal.com/")},
        // Shown by the browser with characters a strict parse refuses.
        {QStringLiteral("Search"), QStringLiteral("https://secure.chase.com/search?q=my account")},
        {QStringLiteral("Activity"), QStringLiteral("https://www.paypal.com/activity?f={\"all\"}")},
    };
    for (const Case& c : cases) {
        desktop->window = AXWindowInfo{c.title, std::nullopt, false, c.url};
        const auto [status, sample] = tickOnce();
        EXPECT_EQ(status, SamplerStatus::privateWindow()) << c.title.toStdString();
        EXPECT_FALSE(sample);
    }
    // Chromium marks incognito windows in their accessible name alone.
    desktop->window = AXWindowInfo{QStringLiteral("Okafor loft plans - Chromium"), std::nullopt, false,
                                   QStringLiteral("https://example.com/"),
                                   QStringLiteral("Okafor loft plans - Chromium (Incognito)")};
    const auto [status, sample] = tickOnce();
    EXPECT_EQ(status, SamplerStatus::privateWindow());
    EXPECT_FALSE(sample);
}

TEST_F(SamplerTick, PageAddressIsCleanedOrDropped)
{
    struct Case {
        QString read;
        std::optional<QString> sampled;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("https://ann:secret@example.com:8443/a/b?token=1#top"),
         QStringLiteral("https://example.com:8443/a/b")},
        {QStringLiteral("https://example.com/plan"), QStringLiteral("https://example.com/plan")},
        {QStringLiteral("https://example.com/a b?q={x}#f"), QStringLiteral("https://example.com/a%20b")},
        // Not an address even to a browser: dropped, never kept with its query.
        {QStringLiteral("https://exa mple.com/a b?q=1"), std::nullopt},
        {QStringLiteral("https://example.com:99999/a?token=1"), std::nullopt},
        {QStringLiteral("?q=1"), std::nullopt},
    };
    for (const Case& c : cases) {
        desktop->window = AXWindowInfo{QStringLiteral("Plan"), std::nullopt, false, c.read};
        const auto [status, sample] = tickOnce();
        ASSERT_TRUE(sample) << c.read.toStdString();
        EXPECT_EQ(sample->url, c.sampled) << c.read.toStdString();
        EXPECT_EQ(status, SamplerStatus::tracking("Firefox"));
    }
}

TEST_F(SamplerTick, SampleCarriesTheTickAndTheWindow)
{
    desktop->front = FrontApplication{QStringLiteral("LibreOffice Writer"),
                                      QStringLiteral("libreoffice-writer"), 99};
    desktop->window = AXWindowInfo{QStringLiteral("Plan.odt - LibreOffice Writer"),
                                   QStringLiteral("/home/a/Plan.odt"), true, std::nullopt};
    desktop->idle = 12.5;
    const QDateTime tickTime = clock.now();
    const auto [status, sample] = tickOnce();
    ASSERT_TRUE(sample);
    Sample expected;
    expected.at = tickTime;
    expected.appName = QStringLiteral("LibreOffice Writer");
    expected.bundleId = QStringLiteral("libreoffice-writer");
    expected.title = QStringLiteral("Plan.odt - LibreOffice Writer");
    expected.documentPath = QStringLiteral("/home/a/Plan.odt");
    expected.isFullScreen = true;
    expected.idleSeconds = 12.5;
    EXPECT_EQ(*sample, expected);
    EXPECT_EQ(status, SamplerStatus::tracking("LibreOffice Writer"));
    EXPECT_EQ(desktop->lastPid, 99);
    EXPECT_EQ(desktop->lastWantsURL, false);
}

TEST_F(SamplerTick, DocumentComesFromTheTreeElseTheRecentFilesElseTheTitle)
{
    const FrontApplication inkscape{QStringLiteral("Inkscape"), QStringLiteral("org.inkscape.inkscape"), 77};
    desktop->front = inkscape;
    recent->title = QStringLiteral("Okafor plan.svg - Inkscape");
    recent->path = QStringLiteral("/home/a/Okafor plan.svg");
    struct Case {
        const char* shown;
        std::optional<QString> fromTree;
        const char* title;
        std::optional<QString> path;
        std::optional<QString> name;
    };
    const std::vector<Case> cases = {
        // The tree's document stands; the record is not asked.
        {"*Okafor plan.svg - Inkscape", QStringLiteral("/srv/Okafor plan.svg"), "Okafor plan.svg - Inkscape",
         QStringLiteral("/srv/Okafor plan.svg"), std::nullopt},
        // The record is asked with the title as meant: the unsaved mark is gone.
        {"*Okafor plan.svg - Inkscape", std::nullopt, "Okafor plan.svg - Inkscape",
         QStringLiteral("/home/a/Okafor plan.svg"), std::nullopt},
        // Neither knows it: the title names it, beside an absent path.
        {"Site.svg - Inkscape", std::nullopt, "Site.svg - Inkscape", std::nullopt, QStringLiteral("Site.svg")},
        {"New document 1 - Inkscape", std::nullopt, "New document 1 - Inkscape", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        desktop->window = AXWindowInfo{QString::fromUtf8(c.shown), c.fromTree, false, std::nullopt};
        recent->asked.clear();
        const auto [status, sample] = tickOnce();
        ASSERT_TRUE(sample) << c.shown;
        EXPECT_EQ(sample->title, QString::fromUtf8(c.title)) << c.shown;
        EXPECT_EQ(sample->documentPath, c.path) << c.shown;
        EXPECT_EQ(sample->documentName, c.name) << c.shown;
        if (c.fromTree)
            EXPECT_TRUE(recent->asked.empty()) << c.shown;
        else
            EXPECT_EQ(recent->asked, (std::vector<std::pair<FrontApplication, QString>>{{inkscape, c.title}}));
    }

    // A browser's window is its page: no record and no name from its title.
    desktop->front = FrontApplication{QStringLiteral("Firefox"), QStringLiteral("firefox"), 4242};
    desktop->window = AXWindowInfo{QStringLiteral("Okafor plan.svg - Inkscape"), std::nullopt, false, std::nullopt};
    recent->asked.clear();
    const auto [status, sample] = tickOnce();
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->documentPath, std::nullopt);
    EXPECT_EQ(sample->documentName, std::nullopt);
    EXPECT_TRUE(recent->asked.empty());

    // An application whose titles the catalog does not know gets a path from
    // the record but never a name from its title.
    desktop->front = FrontApplication{QStringLiteral("Terminal"), QStringLiteral("xterm"), 5};
    desktop->window = AXWindowInfo{QStringLiteral("Site.svg - Inkscape"), std::nullopt, false, std::nullopt};
    const auto [status2, sample2] = tickOnce();
    ASSERT_TRUE(sample2);
    EXPECT_EQ(sample2->title, "Site.svg - Inkscape");
    EXPECT_EQ(sample2->documentName, std::nullopt);
}

TEST_F(SamplerTick, AChromiumBrowserThatShowsNoPagesIsNotSampled)
{
    const QStringList plain{"/usr/lib/chromium/chromium", "--enable-features=x"};
    const QStringList flagged = plain + QStringList{"--force-renderer-accessibility"};
    const QString page = QStringLiteral("https://example.com/plan");
    struct Case {
        const char* what;
        FrontApplication front;
        std::optional<QStringList> arguments;
        std::optional<QString> url;
        SamplerStatus status;
    };
    const FrontApplication chromium{QStringLiteral("Chromium"), QStringLiteral("chromium"), 31};
    const FrontApplication chrome{QStringLiteral("Google Chrome"), QStringLiteral("google-chrome"), 32};
    const FrontApplication firefox{QStringLiteral("Firefox"), QStringLiteral("firefox"), 33};
    const FrontApplication electron{QStringLiteral("Slack"), QStringLiteral("slack"), 34};
    const std::vector<Case> cases = {
        {"no flag, no address", chromium, plain, std::nullopt,
         SamplerStatus::browserNeedsAccessibility("Chromium", "chromium")},
        {"Chrome too", chrome, plain, std::nullopt,
         SamplerStatus::browserNeedsAccessibility("Google Chrome", "google-chrome")},
        {"flag, a window without address (a new tab)", chromium, flagged, std::nullopt,
         SamplerStatus::tracking("Chromium")},
        {"an address however it came", chromium, plain, page, SamplerStatus::tracking("Chromium")},
        {"a command line that cannot be read tells nothing", chromium, std::nullopt, std::nullopt,
         SamplerStatus::tracking("Chromium")},
        {"not built on Chromium", firefox, plain, std::nullopt, SamplerStatus::tracking("Firefox")},
        {"built on Electron, not a browser", electron, plain, std::nullopt, SamplerStatus::tracking("Slack")},
    };
    for (const Case& c : cases) {
        desktop->front = c.front;
        desktop->window = AXWindowInfo{QStringLiteral("Plan"), std::nullopt, false, c.url};
        processes->lines.clear();
        if (c.arguments)
            processes->lines[c.front.pid] = *c.arguments;
        const auto [status, sample] = tickOnce();
        EXPECT_EQ(status, c.status) << c.what;
        EXPECT_EQ(sample.has_value(), c.status.kind == SamplerStatus::Kind::Tracking) << c.what;
    }
}

TEST_F(SamplerTick, AddressIsAskedOfBrowsersOnly)
{
    tickOnce();
    EXPECT_EQ(desktop->lastWantsURL, true);
    desktop->front = FrontApplication{QStringLiteral("Google Meet"),
                                      QStringLiteral("chrome-kjgfgldnnfoeklkmfkjfagphfepbbdan-default"), 5};
    tickOnce();
    EXPECT_EQ(desktop->lastWantsURL, false) << "an installed web app is not a browser";
}

TEST_F(SamplerTick, NoFocusedWindowStillSamples)
{
    desktop->window = std::nullopt;
    const auto [status, sample] = tickOnce();
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->title, "");
    EXPECT_EQ(sample->documentPath, std::nullopt);
    EXPECT_EQ(sample->url, std::nullopt);
    EXPECT_FALSE(sample->isFullScreen);
    EXPECT_EQ(status, SamplerStatus::tracking("Firefox"));
}

TEST_F(SamplerTick, IdleUserStillGetsTheSampleThenIdle)
{
    for (const auto& [idle, expected] :
         std::vector<std::pair<double, SamplerStatus>>{{899.9, SamplerStatus::tracking("Firefox")},
                                                       {900, SamplerStatus::idle()},
                                                       {901, SamplerStatus::idle()}}) {
        desktop->idle = idle;
        const auto [status, sample] = tickOnce();
        ASSERT_TRUE(sample);
        EXPECT_EQ(sample->idleSeconds, idle);
        EXPECT_EQ(status, expected) << idle;
    }
}

TEST(SamplerStatusWords, RoundTrip)
{
    using K = SamplerStatus::Kind;
    const QStringList words = {"tracking", "paused", "appNotTracked", "idle", "outsideWorkHours",
                               "privateWindow", "needsAccessibility", "signedOut", "stopped"};
    for (const QString& w : words) {
        const auto kind = samplerStatusKindFromWord(w);
        ASSERT_TRUE(kind) << w.toStdString();
        EXPECT_EQ(samplerStatusWord(*kind), w);
    }
    EXPECT_FALSE(samplerStatusKindFromWord("Tracking"));
    EXPECT_NE(SamplerStatus::tracking("A"), SamplerStatus::tracking("B"));
    EXPECT_NE(SamplerStatus::tracking("A"), SamplerStatus::appNotTracked("A"));
    EXPECT_EQ(SamplerStatus().kind, K::Stopped);
}

struct FixedProbe : WindowProbe {
    std::optional<AXWindowInfo> info;
    explicit FixedProbe(std::optional<AXWindowInfo> i) : info(std::move(i)) {}
    std::optional<AXWindowInfo> focusedWindow(qint32, bool) override { return info; }
};

struct FixedTree : AccessibleWindowProbe {
    std::optional<AXWindowInfo> info;
    int calls = 0;
    QString shownTitle;
    explicit FixedTree(std::optional<AXWindowInfo> i) : info(std::move(i)) {}
    std::optional<AXWindowInfo> focusedWindow(qint32, bool, const QString& shown) override
    {
        ++calls;
        shownTitle = shown;
        return info;
    }
};

TEST(LinuxWindowProbe, WindowSystemForTitleAndFullScreenTreeForDocumentAndAddress)
{
    const AXWindowInfo x11{"Plan – Firefox", std::nullopt, true, std::nullopt};
    const AXWindowInfo tree{"Plan", QStringLiteral("/home/a/plan.pdf"), false, QStringLiteral("https://example.com/")};
    const AXWindowInfo chromium{"Plan – Chromium", std::nullopt, false, std::nullopt};
    const AXWindowInfo incognito{"Plan – Chromium (Incognito)", std::nullopt, false, QStringLiteral("https://example.com/")};
    struct Case {
        std::optional<AXWindowInfo> x11, tree;
        bool wantsURL;
        std::optional<AXWindowInfo> expected;
    };
    const std::vector<Case> cases = {
        {x11, tree, true,
         AXWindowInfo{"Plan – Firefox", QStringLiteral("/home/a/plan.pdf"), true, QStringLiteral("https://example.com/"), "Plan"}},
        {x11, tree, false, AXWindowInfo{"Plan – Firefox", QStringLiteral("/home/a/plan.pdf"), true, std::nullopt, "Plan"}},
        {AXWindowInfo{"", std::nullopt, false, std::nullopt}, tree, false,
         AXWindowInfo{"Plan", QStringLiteral("/home/a/plan.pdf"), false, std::nullopt}},
        // The accessible name is kept where it differs: it may carry a
        // private-window marker.
        {chromium, incognito, true,
         AXWindowInfo{"Plan – Chromium", std::nullopt, false, QStringLiteral("https://example.com/"), "Plan – Chromium (Incognito)"}},
        {chromium, AXWindowInfo{"Plan – Chromium", std::nullopt, false, std::nullopt}, true, chromium},
        // No accessibility bus or the application is not on it.
        {x11, std::nullopt, true, x11},
        // No window of that application in front: the tree is not searched.
        {std::nullopt, tree, true, std::nullopt},
    };
    for (const Case& c : cases) {
        auto treeProbe = std::make_shared<FixedTree>(c.tree);
        LinuxWindowProbe probe(std::make_shared<FixedProbe>(c.x11), treeProbe);
        EXPECT_EQ(probe.focusedWindow(7, c.wantsURL), c.expected);
        if (!c.x11) {
            EXPECT_EQ(treeProbe->calls, 0);
        } else {
            EXPECT_EQ(treeProbe->shownTitle, c.x11->title) << "the tree is told which title is in front";
        }
    }
    LinuxWindowProbe withoutTree(std::make_shared<FixedProbe>(x11), nullptr);
    EXPECT_EQ(withoutTree.focusedWindow(7, true), x11);
}

// The sampler running on its own thread, with the real timer.
class SamplerRunning : public SamplerTick {
protected:
    std::vector<bool> deliveredOnMain;

    void SetUp() override
    {
        SamplerTick::SetUp();
        QObject::connect(&sampler, &Sampler::sampled,
                         [this] { deliveredOnMain.push_back(QThread::currentThread() == qApp->thread()); });
        QObject::connect(&sampler, &Sampler::reported,
                         [this] { deliveredOnMain.push_back(QThread::currentThread() == qApp->thread()); });
    }

    // Runs the main event loop until `n` statuses arrived or `msecs` passed.
    void waitForStatuses(size_t n, std::chrono::milliseconds timeout)
    {
        test::waitUntil([&] { return statusCount() >= n; }, timeout);
    }
    size_t statusCount() const
    {
        return size_t(std::count_if(events.begin(), events.end(),
                                    [](const Event& e) { return std::holds_alternative<SamplerStatus>(e); }));
    }
    std::vector<SamplerStatus> statuses() const
    {
        std::vector<SamplerStatus> out;
        for (const Event& e : events)
            if (auto s = std::get_if<SamplerStatus>(&e))
                out.push_back(*s);
        return out;
    }
};

TEST_F(SamplerRunning, FirstTickOneSecondAfterStartDeliveredOnTheMainThread)
{
    QElapsedTimer elapsed;
    elapsed.start();
    sampler.start();
    EXPECT_TRUE(sampler.isRunning());
    ASSERT_EQ(statuses(), std::vector{SamplerStatus::stopped()}) << "start() begins with stop()";
    waitForStatuses(2, 3000ms);
    const qint64 firstTickAfter = elapsed.elapsed();
    ASSERT_EQ(statusCount(), 2u);
    EXPECT_GE(firstTickAfter, 900);
    EXPECT_LT(firstTickAfter, 4000) << "well before a whole interval";
    EXPECT_EQ(statuses().back(), SamplerStatus::tracking("Firefox"));
    ASSERT_EQ(events.size(), 3u);
    EXPECT_TRUE(std::holds_alternative<Sample>(events[1])) << "the sample comes before its status";
    EXPECT_EQ(deliveredOnMain.size(), 3u);
    for (bool onMain : deliveredOnMain)
        EXPECT_TRUE(onMain);

    sampler.stop();
    EXPECT_FALSE(sampler.isRunning());
    EXPECT_EQ(statuses().back(), SamplerStatus::stopped());
    const size_t afterStop = events.size();
    test::settle(1500ms);
    EXPECT_EQ(events.size(), afterStop) << "nothing ticks once stopped";
}

TEST_F(SamplerRunning, StartWhileRunningRestartsTheTimer)
{
    sampler.start();
    waitForStatuses(2, 3000ms);
    ASSERT_EQ(statusCount(), 2u);
    events.clear();
    QElapsedTimer elapsed;
    elapsed.start();
    sampler.start();
    EXPECT_EQ(statuses(), std::vector{SamplerStatus::stopped()});
    waitForStatuses(2, 3000ms);
    EXPECT_GE(elapsed.elapsed(), 900);
    EXPECT_LT(elapsed.elapsed(), 4000) << "ticks again one second after the restart";
    EXPECT_EQ(statuses().back(), SamplerStatus::tracking("Firefox"));
}

TEST_F(SamplerRunning, TickSoonTicksWithoutWaitingForTheIntervalAndOnlyWhileRunning)
{
    sampler.start();
    waitForStatuses(2, 3000ms);
    ASSERT_EQ(statusCount(), 2u);
    QElapsedTimer elapsed;
    elapsed.start();
    sampler.tickSoon();
    waitForStatuses(3, 4000ms);
    ASSERT_EQ(statusCount(), 3u);
    EXPECT_LT(elapsed.elapsed(), 2500) << "the interval is 5 s";

    sampler.stop();
    const size_t afterStop = events.size();
    sampler.tickSoon();
    test::settle(500ms);
    EXPECT_EQ(events.size(), afterStop);
}

TEST_F(SamplerRunning, TickCutShortByStopDeliversNothing)
{
    // The first tick posts its sample and status while the main thread is
    // busy; the stop that the main thread makes before it gets to them wins.
    sampler.start();
    ASSERT_TRUE(blockPastTheFirstTick(*desktop));
    sampler.stop();
    test::settle(300ms);
    EXPECT_EQ(statuses(), (std::vector{SamplerStatus::stopped(), SamplerStatus::stopped()}));
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(SamplerRunning, PushedPolicyTakesEffectAtTheNextTick)
{
    sampler.start();
    waitForStatuses(2, 3000ms);
    ASSERT_EQ(statuses().back(), SamplerStatus::tracking("Firefox"));

    const QDateTime until = addSeconds(clock.now(), 3600);
    SamplingPolicy paused = allowingAll();
    paused.pausedUntil = until;
    sampler.setPolicy(paused);
    sampler.tickSoon();
    waitForStatuses(3, 4000ms);
    ASSERT_EQ(statusCount(), 3u);
    EXPECT_EQ(statuses().back(), SamplerStatus::paused(until));

    sampler.setPolicy(tracking({QStringLiteral("Chromium")}));
    sampler.tickSoon();
    waitForStatuses(4, 4000ms);
    ASSERT_EQ(statusCount(), 4u);
    EXPECT_EQ(statuses().back(), SamplerStatus::appNotTracked("Firefox"));
    EXPECT_EQ(sampler.policy().trackedAppNames, QSet<QString>{QStringLiteral("Chromium")});
}

TEST(SamplerLifetime, DestroyedWithDeliveriesOnTheirWay)
{
    auto desktop = std::make_shared<FakeDesktop>();
    desktop->front = FrontApplication{QStringLiteral("Firefox"), QStringLiteral("firefox"), 4242};
    auto sampler = std::make_unique<Sampler>(Sampler::Platform{desktop, desktop, desktop, desktop});
    sampler->setPolicy(allowingAll());
    int delivered = 0;
    QObject::connect(sampler.get(), &Sampler::sampled, [&] { ++delivered; });
    sampler->start();
    // Block the main thread past the first tick, so that its sample and
    // status wait in the main thread's queue when the sampler goes away.
    ASSERT_TRUE(blockPastTheFirstTick(*desktop));
    QElapsedTimer elapsed;
    elapsed.start();
    sampler.reset();
    EXPECT_LT(elapsed.elapsed(), 1000);
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered, 0);
}

} // namespace
