/*
 * Runs SyncService, with its RulesService, against the seeded service. It checks that a sync
 * installs the projects and the rules, matches earlier work again and caches both, and how
 * failures are retried: doubling waits capped at half an hour, Retry-After bounded, one pending
 * retry. It also covers start and stop of the hourly schedule. The manual scheduler moves time,
 * and requests to the folders path count the sync attempts.
 */
#include "ServiceFixture.h"

#include "backend/WaitFor.h"
#include "services/RulesService.h"
#include "services/SyncService.h"

using namespace daxo;

namespace {

// Each sync attempt that starts makes one request here, so its count measures attempts.
constexpr const char* foldersPath = "/ai/folders/";
constexpr const char* rulesPath = "/ledger/matcher-rules/";
const QString harborUrl = QStringLiteral("https://harbor.example/plans");

class SyncServiceTest : public test::PipelineFixture {
protected:
    void SetUp() override { signIn(); }

    void syncAll() { waitForTask(sync.syncAll()); }
    long folderRequests() const { return service().requestCount(foldersPath); }
    QStringList ruleIds(const QList<MatcherRule>& rules) const
    {
        QStringList ids;
        for (const MatcherRule& r : rules)
            ids.append(r.uuid);
        return ids;
    }

    RulesService rules{store, api, pipeline};
    // Needs rules, so it is declared after it.
    SyncService sync{api, pipeline, rules, keychain, scheduler, clock};
};

TEST_F(SyncServiceTest, ASyncInstallsEverythingAndMatchesEarlierWorkAgain)
{
    work(QStringLiteral("Plans"), harborUrl, 300);
    pause();
    // Before any sync there are no rules, so the work is unmatched.
    ASSERT_EQ(store.unattributedSessions(test::studio(), QDateTime::fromSecsSinceEpoch(0)).size(), 1);

    syncAll();
    EXPECT_EQ(sync.projects().size(), 2);
    EXPECT_EQ(ruleIds(rules.rules()), QStringList{QStringLiteral("R-SEED")});
    EXPECT_EQ(sync.lastSyncAt(), clock.now());
    EXPECT_FALSE(sync.lastError());
    EXPECT_EQ(ruleIds(pipeline.matcher().rules()), QStringList{QStringLiteral("R-SEED")});
    EXPECT_EQ(pipeline.matcher().vocabulary().projects, sync.projects());
    EXPECT_TRUE(store.unattributedSessions(test::studio(), QDateTime::fromSecsSinceEpoch(0)).isEmpty());
    // The seeded R-SEED rule matches harbor.example to F-HARBOR.
    EXPECT_EQ(store.sessions(QDateTime::fromSecsSinceEpoch(0)).value(0).folderUuid, QStringLiteral("F-HARBOR"));

    // A new service over the same database starts from the cache.
    Pipeline reopened{store, settings, true, PipelinePlatform::inert(), clock, scheduler};
    RulesService laterRules{store, api, reopened};
    SyncService later{api, reopened, laterRules, keychain, scheduler, clock};
    EXPECT_EQ(later.projects(), sync.projects());
    EXPECT_EQ(laterRules.rules(), rules.rules());
    EXPECT_EQ(reopened.matcher().rules(), rules.rules());
    // A fresh instance takes its last sync time from the cached vocabulary.
    EXPECT_EQ(later.lastSyncAt(), reopened.matcher().vocabulary().syncedAt);
    EXPECT_TRUE(later.lastSyncAt());
}

TEST_F(SyncServiceTest, FailingRulesKeepTheNewProjectsAndRetryAfterTwoMinutes)
{
    service().failNext(rulesPath, 500, "rules down");
    syncAll();
    EXPECT_EQ(sync.projects().size(), 2) << "the vocabulary stays applied";
    EXPECT_EQ(pipeline.matcher().vocabulary().projects.size(), 2);
    EXPECT_TRUE(rules.rules().isEmpty());
    // A partial sync sets no sync time, even though the projects were installed.
    EXPECT_FALSE(sync.lastSyncAt());
    EXPECT_EQ(sync.lastError(), QStringLiteral("HTTP 500: rules down"));
    EXPECT_EQ(sync.failures(), 1);

    const long before = folderRequests();
    scheduler.advance(119);
    EXPECT_EQ(folderRequests(), before);
    // The retry falls due at exactly 120 seconds: at 119 there has been no request.
    scheduler.advance(1);
    ASSERT_TRUE(test::waitUntil([&] { return sync.lastSyncAt().has_value(); }));
    EXPECT_EQ(folderRequests(), before + 1);
    EXPECT_EQ(sync.failures(), 0);
    EXPECT_FALSE(sync.lastError());
    EXPECT_EQ(ruleIds(rules.rules()), QStringList{QStringLiteral("R-SEED")});
}

TEST_F(SyncServiceTest, RetriesWaitLongerUpToHalfAnHourWithOneRetryAtATime)
{
    service().failNext(foldersPath, 503, "down", 1000);
    // Manual syncs during the outage: each moves the one waiting retry.
    syncAll();
    syncAll();
    EXPECT_EQ(sync.failures(), 2);
    long requests = folderRequests();
    // After the two manual failures the wait doubles from 240 until it stops at 1800. The five
    // scheduled failures bring the count to 7.
    for (const double wait : {240, 480, 960, 1800, 1800}) {
        SCOPED_TRACE(wait);
        scheduler.advance(wait - 1);
        EXPECT_EQ(folderRequests(), requests);
        scheduler.advance(1);
        // Each failed retry schedules the next.
        ASSERT_TRUE(test::waitUntil([&] { return folderRequests() == requests + 1 && sync.retryPending(); }));
        ++requests;
    }
    EXPECT_EQ(sync.failures(), 7);
    EXPECT_EQ(sync.lastError(), QStringLiteral("HTTP 503: down"));
    EXPECT_FALSE(sync.lastSyncAt());
    EXPECT_TRUE(sync.projects().isEmpty());

    // A manual sync that succeeds while the retry sleeps ends the retries.
    service().clearFailures(foldersPath);
    syncAll();
    EXPECT_EQ(sync.failures(), 0);
    EXPECT_FALSE(sync.retryPending());
    requests = folderRequests();
    // Three capped periods pass with no request after the success.
    scheduler.advance(3 * 1800);
    EXPECT_EQ(folderRequests(), requests);
}

TEST_F(SyncServiceTest, ABusyServiceIsRetriedWhenItAsksUpToAnHour)
{
    // The wait is the service's Retry-After, but at most 3600 and at least 120.
    const struct {
        const char* path;
        int status;
        const char* retryAfter;
        double wait;
    } cases[] = {
        {foldersPath, 503, "900", 900},
        {rulesPath, 429, "7200", 3600},
        {foldersPath, 429, "5", 120}, // never sooner than the retry delay
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.retryAfter);
        // A rules failure still counts on the folders path, because the retry runs the whole sync
        // again.
        service().busyNext(c.path, c.status, c.retryAfter);
        syncAll();
        ASSERT_EQ(sync.failures(), 1);
        const long before = folderRequests();
        scheduler.advance(c.wait - 1);
        EXPECT_EQ(folderRequests(), before);
        scheduler.advance(1);
        ASSERT_TRUE(test::waitUntil([&] { return sync.failures() == 0; }));
        EXPECT_EQ(folderRequests(), before + 1);
    }
}

TEST_F(SyncServiceTest, SignedOutNothingHappens)
{
    // Without credentials a sync sends nothing and records no failure.
    api.clearCredentials();
    const long before = folderRequests();
    syncAll();
    EXPECT_EQ(folderRequests(), before);
    EXPECT_FALSE(sync.lastError());
    EXPECT_EQ(sync.failures(), 0);
}

TEST_F(SyncServiceTest, StartsWithOneSyncThenHourlyUntilStopped)
{
    const long before = folderRequests();
    sync.start();
    // start() syncs once at once.
    ASSERT_TRUE(test::waitUntil([&] { return sync.lastSyncAt().has_value(); }));
    EXPECT_EQ(folderRequests(), before + 1);

    scheduler.advance(3599);
    EXPECT_EQ(folderRequests(), before + 1);
    // The next sync comes at 3600 seconds.
    scheduler.advance(1);
    ASSERT_TRUE(test::waitUntil([&] { return sync.lastSyncAt() == clock.now(); }));
    EXPECT_EQ(folderRequests(), before + 2);

    sync.stop();
    scheduler.advance(7200);
    EXPECT_EQ(folderRequests(), before + 2);
}

} // namespace
