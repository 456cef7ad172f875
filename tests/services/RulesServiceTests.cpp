// The rules service against the local service: rules made offline wait in the
// database and reach the service once; deletions; answers out of order.
#include "ServiceFixture.h"

#include "backend/WaitFor.h"
#include "services/RulesService.h"
#include "services/SyncService.h"

#include <QUrl>

using namespace daxo;

namespace {

constexpr const char* rulesPath = "/ledger/matcher-rules/";
const QString weatherUrl = QStringLiteral("https://weather.example/today");
const QString newsUrl = QStringLiteral("https://news.example/a");
const QString smith = QStringLiteral("F-SMITH");

class RulesServiceTest : public test::PipelineFixture {
protected:
    void SetUp() override { signIn(); }

    // Unmatched work in Firefox on `url`, listed as today's group.
    UnattributedGroup unmatched(const QString& title, const QString& url)
    {
        work(title, url, 300);
        pause();
        // Groups are matched by host: weatherUrl gives "weather.example".
        for (const UnattributedGroup& g : pipeline.unattributed())
            if (g.detail == QUrl(url).host())
                return g;
        // Returns an empty group, so the test goes on and reports further failures too.
        ADD_FAILURE() << "no group for " << url.toStdString();
        return {};
    }
    // The rules the service holds for the pattern.
    QList<MatcherRule> onService(const QString& pattern)
    {
        QList<MatcherRule> found;
        // Asks the service directly through api, not through the rules service, so it shows what
        // reached the service.
        for (const MatcherRule& r : waitForTask(api.fetchRules()))
            if (r.pattern == pattern)
                found.append(r);
        return found;
    }
    std::optional<QString> folderOfFirstSession()
    {
        // value(0) gives a default Session when there is none, so the result is then empty.
        return store.sessions(QDateTime::fromSecsSinceEpoch(0)).value(0).folderUuid;
    }
    // Makes the service answer 503 under the rules path for the rest of a test unless
    // clearFailures ends it.
    void offline() { service().failNext(rulesPath, 503, "offline", 1000); }

    RulesService rules{store, api, pipeline};
    // Both depend on the fixture's store, api and pipeline. Being declared after them, they are
    // built after them.
    SyncService sync{api, pipeline, rules, keychain, scheduler, clock};
};

TEST_F(RulesServiceTest, ARuleMadeOfflineWaitsInTheDatabaseAndReachesTheServiceOnce)
{
    const UnattributedGroup weather = unmatched(QStringLiteral("Weather"), weatherUrl);
    offline();
    const MatcherRule made = waitForTask(rules.assign(weather, smith));
    // Assigning a web group makes a Domain rule on the URL's host.
    EXPECT_EQ(made.kind, MatcherRule::Kind::Domain);
    EXPECT_EQ(made.pattern, QStringLiteral("weather.example"));
    EXPECT_EQ(made.source, QStringLiteral("assign"));
    EXPECT_TRUE(rules.isPending(made));
    EXPECT_EQ(rules.lastError(), QStringLiteral("Saved locally; will sync when online (HTTP 503: offline)"));
    // Matched with at once.
    EXPECT_TRUE(pipeline.unattributed().isEmpty());
    EXPECT_EQ(folderOfFirstSession(), smith);
    EXPECT_TRUE(pipeline.matcher().rules().contains(made));

    // Assigned again, and a start after a crash: still the one rule waits.
    waitForTask(rules.assign(weather, smith));
    // Two assigns of the same group to the same folder leave one waiting rule, not two.
    EXPECT_EQ(rules.pending(), QList<MatcherRule>{made});
    {
        // A second Pipeline and RulesService over the same store stand for a restart. They load
        // the waiting rule from the database.
        Pipeline restarted{store, settings, true, PipelinePlatform::inert(), clock, scheduler};
        RulesService restartedRules{store, api, restarted};
        EXPECT_EQ(restartedRules.pending(), QList<MatcherRule>{made});
        EXPECT_TRUE(restarted.matcher().rules().contains(made));
    }

    // A failing sync keeps it; the next that reaches the service sends it.
    waitForTask(sync.syncAll());
    EXPECT_EQ(rules.pending().size(), 1);
    service().clearFailures(rulesPath);
    waitForTask(sync.syncAll());
    EXPECT_FALSE(sync.lastError());
    EXPECT_FALSE(rules.lastError()) << "the message goes once the rule is sent";
    EXPECT_TRUE(rules.pending().isEmpty());
    const QList<MatcherRule> sent = onService(made.pattern);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].folderUuid, smith);
    // The matcher swaps the local rule for the service's copy, which compares unequal to made, and
    // the session keeps its folder.
    EXPECT_TRUE(pipeline.matcher().rules().contains(sent[0]));
    EXPECT_FALSE(pipeline.matcher().rules().contains(made));
    EXPECT_EQ(folderOfFirstSession(), smith);

    // Later syncs and assigns send nothing more.
    waitForTask(sync.syncAll());
    // Assigning again returns the rule already on the service.
    EXPECT_EQ(waitForTask(rules.assign(weather, smith)), sent[0]);
    EXPECT_EQ(onService(made.pattern).size(), 1);
}

TEST_F(RulesServiceTest, ARuleTheServiceTookBeforeACrashIsNotSentAgain)
{
    const UnattributedGroup weather = unmatched(QStringLiteral("Weather"), weatherUrl);
    const MatcherRule made = waitForTask(rules.assign(weather, smith));
    EXPECT_FALSE(rules.isPending(made));
    EXPECT_FALSE(rules.lastError());
    EXPECT_EQ(onService(made.pattern), QList<MatcherRule>{made});

    // The service created it, but the answer was lost: the outbox still holds it.
    MatcherRule lost = made;
    // A different UUID and no updatedAt give a local copy the service never confirmed, written
    // straight into the outbox key.
    lost.uuid = QStringLiteral("0A6F1B0C-1111-4222-8333-444455556666");
    lost.updatedAt.reset();
    store.setValue(toJson(QList<MatcherRule>{lost}), QStringLiteral("ruleOutbox"));
    Pipeline restarted{store, settings, true, PipelinePlatform::inert(), clock, scheduler};
    RulesService restartedRules{store, api, restarted};
    ASSERT_EQ(restartedRules.pending(), QList<MatcherRule>{lost});
    waitForTask(restartedRules.sync());
    EXPECT_TRUE(restartedRules.pending().isEmpty());
    // After the sync nothing waits, and the service still holds exactly one rule for the pattern.
    EXPECT_EQ(onService(made.pattern).size(), 1);
}

TEST_F(RulesServiceTest, AChangeOfMindReplacesTheWaitingRuleAndARefusedOneIsDropped)
{
    const UnattributedGroup weather = unmatched(QStringLiteral("Weather"), weatherUrl);
    const UnattributedGroup news = unmatched(QStringLiteral("News"), newsUrl);
    offline();
    waitForTask(rules.assign(weather, smith));
    // A null folder makes an ignore rule for the same group, which takes the place of the smith
    // rule.
    const MatcherRule ignore = waitForTask(rules.assign(weather, std::nullopt));
    waitForTask(rules.assign(news, QStringLiteral("F-GONE")));
    ASSERT_EQ(rules.pending().size(), 2);
    // The replacement keeps the first place in the queue.
    EXPECT_EQ(rules.pending()[0], ignore);

    service().clearFailures(rulesPath);
    // A refusal is not a failure of the sync: the rule is dropped and the rest goes on.
    waitForTask(rules.sync());
    EXPECT_TRUE(rules.pending().isEmpty());
    const QList<MatcherRule> sent = onService(QStringLiteral("weather.example"));
    ASSERT_EQ(sent.size(), 1);
    // The ignore rule is what reached the service.
    EXPECT_FALSE(sent[0].folderUuid);
    // The service refused F-GONE, which the test expects as HTTP 422.
    EXPECT_TRUE(onService(QStringLiteral("news.example")).isEmpty());
    // The work it had settled is unmatched again.
    ASSERT_EQ(pipeline.unattributed().size(), 1);
    EXPECT_EQ(pipeline.unattributed()[0].detail, QStringLiteral("news.example"));
    ASSERT_TRUE(rules.lastError());
    EXPECT_TRUE(rules.lastError()->startsWith(QStringLiteral("The service refused the rule “news.example”: HTTP 422")))
        << rules.lastError()->toStdString();
}

TEST_F(RulesServiceTest, DeletingAWaitingRuleStaysHereAndDeletingASentOneReloads)
{
    waitForTask(sync.syncAll());
    const MatcherRule seed = rules.rules().value(0);
    ASSERT_EQ(seed.uuid, QStringLiteral("R-SEED"));

    // Fails only the delete request for the seeded rule.
    service().failNext(rulesPath + std::string("R-SEED"), 503, "offline");
    waitForTask(rules.deleteRule(seed));
    EXPECT_EQ(rules.lastError(), QStringLiteral("HTTP 503: offline"));
    EXPECT_EQ(rules.rules(), QList<MatcherRule>{seed});
    EXPECT_EQ(pipeline.matcher().rules(), QList<MatcherRule>{seed});
    // A failed delete leaves the rule in both the list and the matcher, and schedules nothing.
    EXPECT_FALSE(sync.retryPending()) << "a deletion is never retried";

    waitForTask(rules.deleteRule(seed));
    EXPECT_TRUE(rules.rules().isEmpty());
    EXPECT_TRUE(pipeline.matcher().rules().isEmpty());
    EXPECT_TRUE(onService(seed.pattern).isEmpty());

    const UnattributedGroup weather = unmatched(QStringLiteral("Weather"), weatherUrl);
    offline();
    const MatcherRule made = waitForTask(rules.assign(weather, smith));
    ASSERT_TRUE(pipeline.unattributed().isEmpty());
    const long requests = service().requestCount(rulesPath);
    waitForTask(rules.deleteRule(made));
    // A rule that never reached the service is deleted locally, without a request.
    EXPECT_EQ(service().requestCount(rulesPath), requests);
    EXPECT_TRUE(rules.pending().isEmpty());
    EXPECT_TRUE(rules.rules().isEmpty());
    // Deleting the rule makes the weather work unmatched again, and no block was written for it.
    EXPECT_EQ(pipeline.unattributed().value(0).key, weather.key);
    EXPECT_EQ(store.counts().blocks, 0);
    service().clearFailures(rulesPath);
    waitForTask(rules.sync());
    EXPECT_TRUE(onService(made.pattern).isEmpty());
}

TEST_F(RulesServiceTest, AnOlderFetchAnsweringLastDoesNotUndoANewerOne)
{
    // The first fetch is answered late, with a list from before the seeded rule.
    service().failNext(rulesPath, 200, "[]", 1, 500);
    const long before = service().requestCount(rulesPath);
    QCoro::Task<> older = rules.sync();
    // Waits until the first fetch has reached the service, so the second one is sent after it.
    ASSERT_TRUE(test::waitUntil([&] { return service().requestCount(rulesPath) == before + 1; }));
    waitForTask(rules.sync());
    // The late empty answer lands last, yet the list and the matcher keep R-SEED.
    waitForTask(std::move(older));
    EXPECT_EQ(rules.rules().value(0).uuid, QStringLiteral("R-SEED"));
    EXPECT_EQ(pipeline.matcher().rules(), rules.rules());
}

} // namespace
