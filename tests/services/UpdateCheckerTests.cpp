/*
 * Drives UpdateChecker against a local development service seeded with an appcast feed, with a
 * manual clock and scheduler so that time rules can be stepped exactly. Each fixture test calls
 * serve() first: it writes the seed file, starts the service, then builds the APIClient and the
 * UpdateChecker, in that order. The checker takes the API client, scheduler, prompts, clock and
 * settings. RecordingPrompts keeps every alert by kind, and downloadRequested is collected into
 * opened instead of reaching a browser. Background checks announce quietly, while asked checks
 * offer the update or report up-to-date or failure.
 */
#include "backend/APIClient.h"
#include "backend/WaitFor.h"
#include "services/UpdateChecker.h"
#include "storage/SettingsModel.h"
#include "support/DevService.h"

#include "ServiceFixture.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

using namespace daxo;

namespace {

// Stands in for the user-facing prompts. Each callback appends the alert to its own list, so a
// test can assert exactly which kind of notice a check produced, and offerUpdate replies with
// whatever answer the test has set.
class RecordingPrompts final : public UpdatePrompts {
public:
    Answer offerUpdate(const UpdateAlert& alert, const wire::AppcastEntry&) override
    {
        offers.append(alert);
        return answer;
    }
    void announceUpdate(const UpdateAlert& alert) override { announced.append(alert); }
    void reportUpToDate(const UpdateAlert& alert) override { upToDate.append(alert); }
    void reportCheckFailed(const UpdateAlert& alert) override { failures.append(alert); }

    // Defaults to later, so an offer requests no download unless a test first switches this to
    // download.
    Answer answer = Answer::later;
    QList<UpdateAlert> offers;
    QList<UpdateAlert> announced;
    QList<UpdateAlert> upToDate;
    QList<UpdateAlert> failures;
};

// The path whose request count feedRequests() reads from the service. The scheduling test relies
// on it being the path the checker fetches.
constexpr const char* feedPath = "/download/daxo-activity-appcast.json";
// The running version; the up-to-date and notes tests build their expected text from it rather
// than from a literal.
const QString current = APIClient::appVersion();

class UpdateCheckerTest : public ::testing::Test {
protected:
    // Serves `appcast` as the update feed; none answers 404.
    void serve(const std::optional<QJsonObject>& appcast)
    {
        // With no appcast the seed stays empty, which is how the feed is made to answer 404.
        QJsonObject seed;
        if (appcast)
            seed.insert(QStringLiteral("appcast"), *appcast);
        const QString path = dir.filePath(QStringLiteral("seed.json"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(seed).toJson());
        file.close();
        // The API client is built only after start(), and both of its base addresses come from the
        // running service's url.
        service.start({"--test-controls", "--seed", path.toStdString()});
        const QString url = QString::fromStdString(service.url());
        api = std::make_unique<APIClient>(ServiceConfig{url, url, std::nullopt}, keychain,
                                          APIClient::Options{std::chrono::seconds(10), &clock});
        // Built last from the objects above. The restart test rebuilds it the same way against a
        // fresh SettingsModel.
        checker = std::make_unique<UpdateChecker>(*api, scheduler, &prompts, clock, settings.get());
        // Records each requested download address instead of opening it, so tests can tell an
        // accepted offer from one that opened nothing.
        QObject::connect(checker.get(), &UpdateChecker::downloadRequested,
                         [this](const QUrl& address) { opened.append(address); });
    }
    // Notes are inserted only when given. std::nullopt yields an entry with no notes key, while an
    // empty QString yields an empty notes value.
    static QJsonObject feed(const QString& version, const QString& url = QStringLiteral("https://example.test/daxo.tar.gz"),
                            std::optional<QString> notes = std::nullopt)
    {
        QJsonObject entry{{"version", version}, {"url", url}};
        if (notes)
            entry.insert(QStringLiteral("notes"), *notes);
        return entry;
    }
    // Blocks on the task a check returns, so the assertions that follow see the finished result.
    void check(UpdateChecker::Check kind) { waitForTask(checker->check(kind)); }
    long feedRequests() const { return service.requestCount(feedPath); }

    // Declared first because members are built in declaration order, and settingsPath and settings
    // below take their paths from it.
    QTemporaryDir dir;
    test::DevServiceProcess service;
    ManualClock clock;
    // Its timers fire only when a test advances it.
    ManualScheduler scheduler{&clock};
    Keychain keychain{std::make_unique<MemoryKeychainBackend>()};
    std::unique_ptr<APIClient> api;
    RecordingPrompts prompts;
    // What the browser would have opened.
    QList<QUrl> opened;
    QString settingsPath = dir.filePath(QStringLiteral("settings.ini"));
    // Built when the fixture is constructed, before serve(). The restart test replaces it with a
    // new model that reads the same settings file.
    std::unique_ptr<SettingsModel> settings = std::make_unique<SettingsModel>(
        settingsPath, LoginItem(dir.filePath(QStringLiteral("daxo.desktop"))), clock);
    // Stays null until serve() runs, which is why every fixture test that checks serves first.
    std::unique_ptr<UpdateChecker> checker;
};

// A background check only announces: offers stay empty, while the entry, the check time and a
// clear error are recorded. After the answer is set to download, an asked check offers the same
// alert and emits the feed's address.
TEST_F(UpdateCheckerTest, ANewerVersionIsAnnouncedByTheCheckersOwnChecksAndOfferedWhenTheUserAsks)
{
    serve(feed(QStringLiteral("1.4.1"), QStringLiteral("https://example.test/daxo.tar.gz"), QStringLiteral("Faster sync.")));
    check(UpdateChecker::Check::background);
    const UpdateAlert expected{QStringLiteral("DAXO 1.4.1 is available"), QStringLiteral("Faster sync.")};
    EXPECT_EQ(prompts.announced, QList<UpdateAlert>{expected});
    EXPECT_TRUE(prompts.offers.isEmpty()) << "no dialog takes the focus from the user's work";
    EXPECT_EQ(checker->available(), (wire::AppcastEntry{QStringLiteral("1.4.1"), QStringLiteral("https://example.test/daxo.tar.gz"),
                                                        QStringLiteral("Faster sync.")}));
    EXPECT_EQ(checker->lastCheckAt(), clock.now());
    EXPECT_FALSE(checker->lastError());
    EXPECT_TRUE(opened.isEmpty());

    prompts.answer = UpdatePrompts::Answer::download;
    check(UpdateChecker::Check::asked);
    EXPECT_EQ(prompts.offers, QList<UpdateAlert>{expected});
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://example.test/daxo.tar.gz"))});
    EXPECT_TRUE(prompts.upToDate.isEmpty());
}

// Trace with the first announcement at T: at T+3600, and after a restart at T+86399 (one second
// short of 86400), nothing is announced. The asked check offers, and the default Later answer
// restarts the day, so T+86401 is quiet and only T+172801 announces again.
TEST_F(UpdateCheckerTest, AVersionIsAnnouncedOnceADayEvenAcrossARestartAndLaterCountsToo)
{
    serve(feed(QStringLiteral("1.4.1")));
    check(UpdateChecker::Check::background);
    ASSERT_EQ(prompts.announced.size(), 1);
    const QDateTime toldAt = clock.now();

    clock.advance(3600);
    check(UpdateChecker::Check::background);
    EXPECT_EQ(prompts.announced.size(), 1) << "told an hour ago";
    EXPECT_TRUE(checker->available()) << "the panel still knows of it";

    // A restart reads when it was told from the settings file.
    settings = std::make_unique<SettingsModel>(settingsPath, LoginItem(dir.filePath(QStringLiteral("daxo.desktop"))), clock);
    // The checker is rebuilt against the new model, as a restarted process would be.
    checker = std::make_unique<UpdateChecker>(*api, scheduler, &prompts, clock, settings.get());
    // The deferral pairs the version with the time it was announced, so after a restart the day is
    // measured from that stored time.
    EXPECT_EQ(settings->updateDeferral(), (UpdateDeferral{QStringLiteral("1.4.1"), toldAt}));
    clock.advance(86400 - 3600 - 1);
    check(UpdateChecker::Check::background);
    EXPECT_EQ(prompts.announced.size(), 1) << "a second short of a day";

    // Asking always shows it; "Later" starts another quiet day.
    check(UpdateChecker::Check::asked);
    EXPECT_EQ(prompts.offers.size(), 1);
    clock.advance(2);
    check(UpdateChecker::Check::background);
    EXPECT_EQ(prompts.announced.size(), 1) << "put off with Later two seconds ago";

    clock.advance(86400);
    check(UpdateChecker::Check::background);
    EXPECT_EQ(prompts.announced.size(), 2) << "a day after the Later";
}

TEST_F(UpdateCheckerTest, LaterToOneVersionDoesNotSilenceANewerOne)
{
    serve(feed(QStringLiteral("1.4.2")));
    // A deferral for 1.4.1 made just now does not hold back 1.4.2: the announcement happens and
    // the stored deferral moves to the newer version.
    settings->setUpdateDeferral(UpdateDeferral{QStringLiteral("1.4.1"), clock.now()});
    check(UpdateChecker::Check::background);
    EXPECT_EQ(prompts.announced.size(), 1);
    EXPECT_EQ(settings->updateDeferral()->version, QStringLiteral("1.4.2"));
}

// offerAlert is static and needs no service. With the third argument true, the notes gain a
// package-manager line and offersDownload becomes false. An http address also leaves
// offersDownload false even when the third argument is false.
TEST(UpdateOffer, FromThePackageItSaysToUpdateWithThePackageManagerAndOffersNoDownload)
{
    const wire::AppcastEntry entry{QStringLiteral("1.5"), QStringLiteral("https://example.test/daxo.tar.gz"),
                                   QStringLiteral("Faster sync.")};
    EXPECT_EQ(UpdateChecker::offerAlert(entry, QStringLiteral("1.4"), false),
              (UpdateAlert{QStringLiteral("DAXO 1.5 is available"), QStringLiteral("Faster sync."), true}));
    EXPECT_EQ(UpdateChecker::offerAlert(entry, QStringLiteral("1.4"), true),
              (UpdateAlert{QStringLiteral("DAXO 1.5 is available"),
                           QStringLiteral("Faster sync.\n\nUpdate DAXO Activity with your system's package manager."),
                           false}));
    // A download that would open nothing is not offered either.
    EXPECT_FALSE(UpdateChecker::offerAlert({QStringLiteral("1.5"), QStringLiteral("http://example.test/d"), std::nullopt},
                                           QStringLiteral("1.4"), false)
                     .offersDownload);
}

TEST_F(UpdateCheckerTest, EmptyOrMissingNotesNameTheRunningVersion)
{
    // An empty string and absent notes both fall back to naming the running version.
    for (const std::optional<QString>& notes : {std::optional<QString>(QString()), std::optional<QString>()}) {
        const UpdateAlert alert = UpdateChecker::offerAlert(
            wire::AppcastEntry{QStringLiteral("2.0-rc1"), QStringLiteral("https://example.test/d"), notes}, current, false);
        EXPECT_EQ(alert.message, QStringLiteral("DAXO 2.0-rc1 is available"));
        EXPECT_EQ(alert.informativeText, QStringLiteral("You have ") + current + QStringLiteral("."));
    }
    // The same fallback is then checked end to end through a served feed whose notes field is
    // empty.
    serve(feed(QStringLiteral("2.0-rc1"), QStringLiteral("https://example.test/d"), QString()));
    check(UpdateChecker::Check::background);
    ASSERT_EQ(prompts.announced.size(), 1);
    EXPECT_EQ(prompts.announced.first().informativeText, QStringLiteral("You have ") + current + QStringLiteral("."));
}

TEST_F(UpdateCheckerTest, TheSameVersionIsUpToDateAndOnlyAManualCheckSaysSo)
{
    // "0.1" is the running 0.1.0 without its trailing zero.
    serve(feed(QStringLiteral("0.1")));
    // A background check on an equal version says nothing. Only the asked check reports up to
    // date, neither sets available(), and lastCheckAt still advances because the fetch itself
    // succeeded.
    check(UpdateChecker::Check::background);
    EXPECT_TRUE(prompts.upToDate.isEmpty());
    check(UpdateChecker::Check::asked);
    EXPECT_EQ(prompts.upToDate, (QList<UpdateAlert>{{QStringLiteral("You're up to date"),
                                                      QStringLiteral("DAXO ") + current
                                                          + QStringLiteral(" is the latest version.")}}));
    EXPECT_TRUE(prompts.offers.isEmpty());
    EXPECT_TRUE(prompts.announced.isEmpty());
    EXPECT_FALSE(checker->available());
    EXPECT_EQ(checker->lastCheckAt(), clock.now());
}

TEST_F(UpdateCheckerTest, AMissingFeedIsAnErrorShownOnlyForAManualCheck)
{
    serve(std::nullopt);
    // A failed fetch records the error text but leaves lastCheckAt unset. The failure prompt
    // appears only for the asked check.
    check(UpdateChecker::Check::background);
    EXPECT_EQ(checker->lastError(), QStringLiteral("HTTP 404: appcast"));
    EXPECT_TRUE(prompts.failures.isEmpty());
    EXPECT_FALSE(checker->lastCheckAt());
    check(UpdateChecker::Check::asked);
    EXPECT_EQ(prompts.failures,
              (QList<UpdateAlert>{{QStringLiteral("Couldn't check for updates"), QStringLiteral("HTTP 404: appcast")}}));
    EXPECT_TRUE(prompts.offers.isEmpty());
}

// A 500 after a successful check keeps available() and lastCheckAt from the earlier success and
// replaces only lastError.
TEST_F(UpdateCheckerTest, AFailureKeepsTheLastFoundVersion)
{
    serve(feed(QStringLiteral("1.4.1")));
    check(UpdateChecker::Check::background);
    const auto found = checker->available();
    const auto at = checker->lastCheckAt();
    ASSERT_TRUE(found);
    clock.advance(60);
    service.failNext(feedPath, 500, "down");
    check(UpdateChecker::Check::background);
    EXPECT_EQ(checker->available(), found);
    EXPECT_EQ(checker->lastCheckAt(), at);
    EXPECT_EQ(checker->lastError(), QStringLiteral("HTTP 500: appcast"));
}

// offer() is called directly with the answer preset to download. Each address that is not a usable
// https URL opens nothing, including an https scheme with no host and plain http to a loopback
// host. Only the final https address is emitted.
TEST_F(UpdateCheckerTest, DownloadOpensOnlyAnHttpsAddress)
{
    prompts.answer = UpdatePrompts::Answer::download;
    // With no feed, serve() here only builds the checker; no check is run.
    serve(std::nullopt);
    for (const char* url : {"file:///etc/passwd", "mailto:someone@example.test", "not a url", "", "https://",
                            "http://127.0.0.1/daxo.tar.gz"}) {
        checker->offer(wire::AppcastEntry{QStringLiteral("9.0"), QString::fromUtf8(url), std::nullopt});
        EXPECT_TRUE(opened.isEmpty()) << url;
    }
    checker->offer(wire::AppcastEntry{QStringLiteral("9.0"), QStringLiteral("https://example.test/daxo.tar.gz"), std::nullopt});
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://example.test/daxo.tar.gz"))});
}

// Trace on the scheduler: start() at 0 schedules a check at 10 s and a daily one at 86400. The
// second start() at 86395 replaces both timers, so nothing fires at 86400. Its first check runs at
// 86405 and its daily one at 172795.
TEST_F(UpdateCheckerTest, ChecksTenSecondsAfterStartThenDailyAndARestartReschedules)
{
    serve(feed(QStringLiteral("0.1.0")));
    checker->start();
    scheduler.advance(9.9);
    EXPECT_EQ(feedRequests(), 0);
    scheduler.advance(0.1);
    // Advancing the scheduler only fires the timer; the fetch completes asynchronously, so the
    // test waits until lastCheckAt is set.
    ASSERT_TRUE(test::waitUntil([&] { return checker->lastCheckAt().has_value(); }));
    EXPECT_EQ(feedRequests(), 1);

    scheduler.advance(86400 - 10 - 5);
    checker->start();
    scheduler.advance(5);
    EXPECT_EQ(feedRequests(), 1) << "the old daily timer was replaced";
    scheduler.advance(5);
    ASSERT_TRUE(test::waitUntil([&] { return feedRequests() == 2 && checker->lastCheckAt() == clock.now(); }));
    scheduler.advance(86400 - 10);
    ASSERT_TRUE(test::waitUntil([&] { return feedRequests() == 3 && checker->lastCheckAt() == clock.now(); }));
}

} // namespace

