// The pipeline over a real database file: sessions matched, stored and folded,
// today's summary, statuses and events, failures, rules and assign.
#include "PipelineHarness.h"

#include "capture/SystemEventSource.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace daxo;
using namespace daxo::test;

namespace {

const QString draw = QStringLiteral("LibreOffice Draw");
const QString firefox = QStringLiteral("Firefox");
const QString planPath = QStringLiteral("/home/ann/Hartley/plan.odg");

class PipelineTest : public ::testing::Test, public PipelineHarness {
protected:
    PipelineTest()
    {
        pipeline->update(studioVocabulary());
        pipeline->update(studioRules());
    }
    Pipeline& p() { return *pipeline; }
    // Runs SQL on the file through a connection of its own.
    void sql(const char* statement)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(store->path().toUtf8().constData(), &db), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, statement, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }
};

TEST_F(PipelineTest, StoresMatchedUnmatchedAndIgnoredSessionsAndSummarizesTheDay)
{
    work(draw, QStringLiteral("plan.odg - LibreOffice Draw"), planPath);
    work(firefox, QStringLiteral("Weather"), std::nullopt, QStringLiteral("https://WWW.Weather.example/today"), 600);
    work(firefox, QStringLiteral("News"), std::nullopt, QStringLiteral("https://news.example/a"), 300);
    p().handle(SamplerStatus::appNotTracked(QStringLiteral("Terminal")));

    const QList<Session> sessions = store->sessions(QDateTime::fromSecsSinceEpoch(0));
    ASSERT_EQ(sessions.size(), 3);
    const QList<ActivityBlock> blocks = store->blocks(QDateTime::fromSecsSinceEpoch(0));
    ASSERT_EQ(blocks.size(), 1);
    EXPECT_EQ(sessions[0].folderUuid, hartley);
    EXPECT_EQ(sessions[0].blockId, blocks[0].clientBlockId);
    // A change of window ends a session at its last sample.
    EXPECT_EQ(secondsBetween(sessions[0].startedAt, sessions[0].endedAt), 295);
    EXPECT_FALSE(sessions[1].folderUuid || sessions[1].blockId || sessions[1].ignored);
    EXPECT_TRUE(sessions[2].ignored);
    EXPECT_FALSE(sessions[2].folderUuid);

    EXPECT_EQ(p().todayByProject(),
              (QList<ProjectTotal>{{hartley, QStringLiteral("Hartley Residence"), 295, {draw}}}));
    ASSERT_EQ(p().unattributed().size(), 1);
    const UnattributedGroup group = p().unattributed().first();
    EXPECT_EQ(group.key, QStringLiteral("Firefox|weather.example"));
    EXPECT_EQ(group.detail, QStringLiteral("weather.example"));
    EXPECT_EQ(group.sessionIds, QStringList{sessions[1].id});
    EXPECT_EQ(p().todayUnattributedSeconds(), 595);
}

TEST_F(PipelineTest, StatusesArePublishedOnceAndEndTheOpenSessionAtTheirTick)
{
    int statusChanges = 0, grantedChanges = 0;
    QObject::connect(&p(), &Pipeline::statusChanged, [&] { ++statusChanges; });
    QObject::connect(&p(), &Pipeline::accessibilityGrantedChanged, [&] { ++grantedChanges; });

    work(draw, QStringLiteral("plan.odg"), planPath, std::nullopt, 120);
    EXPECT_EQ(statusChanges, 1);
    // The last sample was 5 s ago; the session ends now, at the first tick
    // that does not track, and the same status again changes nothing.
    const QDateTime tick = clock.now();
    p().handle(SamplerStatus::appNotTracked(QStringLiteral("Terminal")));
    access->setCanReadWindows(false);
    p().handle(SamplerStatus::appNotTracked(QStringLiteral("Terminal")));
    EXPECT_EQ(statusChanges, 2);
    EXPECT_FALSE(p().accessibilityGranted());
    EXPECT_EQ(grantedChanges, 1);
    const QList<Session> sessions = store->sessions(QDateTime::fromSecsSinceEpoch(0));
    ASSERT_EQ(sessions.size(), 1);
    EXPECT_EQ(sessions[0].endedAt, tick);

    // Idle and tracking leave the open session to the builder.
    work(draw, QStringLiteral("plan.odg"), planPath, std::nullopt, 120);
    p().handle(SamplerStatus::idle());
    EXPECT_EQ(store->counts().sessions, 1);
}

TEST_F(PipelineTest, LockClosesTheSessionBeforeTheFlushAndUnlockDoesNothing)
{
    events->start();
    std::optional<qint64> storedAtFlush;
    QObject::connect(&p(), &Pipeline::sleepFlushRequested, [&] { storedAtFlush = store->counts().sessions; });
    work(draw, QStringLiteral("plan.odg"), planPath);
    events->deliver(SystemEvent::Unlock);
    EXPECT_FALSE(storedAtFlush);
    events->deliver(SystemEvent::Lock);
    EXPECT_EQ(storedAtFlush, 1);
    // A second lock finds nothing open but still flushes.
    storedAtFlush.reset();
    events->deliver(SystemEvent::Sleep);
    EXPECT_EQ(storedAtFlush, 1);
}

TEST_F(PipelineTest, RunningSessionCountsFromAMinuteMergedIntoItsBlock)
{
    work(draw, QStringLiteral("plan.odg"), planPath, std::nullopt, 300);
    p().handle(SamplerStatus::appNotTracked(QStringLiteral("Terminal")));
    clock.advance(60);
    work(draw, QStringLiteral("plan.odg"), planPath, std::nullopt, 55);   // samples 0..50 s
    p().refresh();
    ASSERT_EQ(p().todayByProject().size(), 1);
    EXPECT_EQ(p().todayByProject()[0].seconds, 300);
    work(draw, QStringLiteral("plan.odg"), planPath, std::nullopt, 10);   // now 60 s and more
    p().refresh();
    // One block from the first start to now, the gap included.
    EXPECT_EQ(p().todayByProject()[0].seconds, secondsBetween(store->blocks(clock.now().addDays(-1))[0].startedAt,
                                                              clock.now()));
    EXPECT_EQ(store->counts(), (StoreCounts{1, 1}));
}

TEST_F(PipelineTest, DeleteAllLocalDataDropsTheRunningSessionAndForgetsTheMatcher)
{
    work(draw, QStringLiteral("plan.odg"), planPath);
    p().handle(SamplerStatus::appNotTracked(QStringLiteral("Terminal")));
    work(draw, QStringLiteral("plan.odg"), planPath);
    p().deleteAllLocalData();
    EXPECT_EQ(store->counts(), (StoreCounts{0, 0}));
    EXPECT_TRUE(p().todayByProject().isEmpty());
    EXPECT_TRUE(p().matcher().rules().isEmpty());
    EXPECT_TRUE(p().matcher().vocabulary().projects.isEmpty());
    work(draw, QStringLiteral("plan.odg"), planPath);
    p().handle(SamplerStatus::appNotTracked(QStringLiteral("Terminal")));
    const QList<Session> sessions = store->sessions(QDateTime::fromSecsSinceEpoch(0));
    ASSERT_EQ(sessions.size(), 1);
    EXPECT_FALSE(sessions[0].folderUuid);
    EXPECT_EQ(secondsBetween(sessions[0].startedAt, sessions[0].endedAt), 300);
}

TEST_F(PipelineTest, AFailedWriteKeepsTheSessionWholeAndWritesItBeforeTheNext)
{
    // Without its block table the database refuses the matched session:
    // nothing of it is written, not even the session row.
    sql("ALTER TABLE blocks RENAME TO blocks_away");
    work(draw, QStringLiteral("plan.odg"), planPath);
    p().handle(SamplerStatus::appNotTracked(QStringLiteral("Terminal")));
    ASSERT_TRUE(p().lastError());
    EXPECT_TRUE(p().lastError()->contains(QStringLiteral("blocks"))) << p().lastError()->toStdString();
    EXPECT_EQ(p().unsavedCount(), 1u);
    EXPECT_EQ(p().writeProblem(), p().lastError());
    sql("ALTER TABLE blocks_away RENAME TO blocks");
    EXPECT_EQ(store->counts(), (StoreCounts{0, 0}));

    work(firefox, QStringLiteral("Weather"), std::nullopt, QStringLiteral("https://weather.example/"));
    p().handle(SamplerStatus::appNotTracked(QStringLiteral("Terminal")));
    EXPECT_EQ(p().unsavedCount(), 0u);
    EXPECT_EQ(p().writeProblem(), std::nullopt);
    const QList<Session> sessions = store->sessions(QDateTime::fromSecsSinceEpoch(0));
    ASSERT_EQ(sessions.size(), 2);
    EXPECT_EQ(sessions[0].blockId, store->blocks(QDateTime::fromSecsSinceEpoch(0))[0].clientBlockId);
    EXPECT_EQ(p().todayByProject().size(), 1);
    EXPECT_EQ(p().unattributed().size(), 1);
}

TEST_F(PipelineTest, UnsavedSessionsAreBoundedOldestDroppedFirst)
{
    sql("ALTER TABLE sessions RENAME TO sessions_away");
    for (std::size_t i = 0; i < Pipeline::maxUnsaved + 2; ++i) {
        work(firefox, QStringLiteral("Page %1").arg(i), std::nullopt, std::nullopt, 95);
        p().handle(SamplerStatus::appNotTracked(QStringLiteral("Terminal")));
    }
    EXPECT_EQ(p().unsavedCount(), Pipeline::maxUnsaved);
    // The summary was refreshed anyway and says why it is short.
    EXPECT_TRUE(p().lastError());
    sql("ALTER TABLE sessions_away RENAME TO sessions");
    work(firefox, QStringLiteral("Last"), std::nullopt, std::nullopt, 95);
    p().handle(SamplerStatus::appNotTracked(QStringLiteral("Terminal")));
    const QList<Session> sessions = store->sessions(QDateTime::fromSecsSinceEpoch(0));
    ASSERT_EQ(sessions.size(), qsizetype(Pipeline::maxUnsaved + 1));
    EXPECT_EQ(sessions.first().title, QStringLiteral("Page 2"));
}

TEST_F(PipelineTest, NewRulesMatchEarlierSessionsAndAssignOfflineInstallsALocalRule)
{
    work(firefox, QStringLiteral("Site survey"), std::nullopt, QStringLiteral("https://survey.example/elm"));
    p().handle(SamplerStatus::appNotTracked(QStringLiteral("Terminal")));
    work(QStringLiteral("Gimp"), QStringLiteral("photo.png"), QStringLiteral("/x/photo.png"));
    p().handle(SamplerStatus::appNotTracked(QStringLiteral("Terminal")));
    ASSERT_EQ(p().unattributed().size(), 2);
    const UnattributedGroup survey = p().unattributed().first();
    ASSERT_EQ(survey.key, QStringLiteral("Firefox|survey.example"));

    const MatcherRule rule = waitForTask(p().assign(survey, hartley));
    EXPECT_EQ(rule.kind, MatcherRule::Kind::Domain);
    EXPECT_EQ(rule.pattern, QStringLiteral("survey.example"));
    EXPECT_EQ(rule.source, QStringLiteral("assign"));
    ASSERT_TRUE(p().lastError());
    EXPECT_TRUE(p().lastError()->startsWith(QStringLiteral("Saved locally; will sync when online (")));
    EXPECT_EQ(p().unattributed().size(), 1);
    EXPECT_EQ(p().todayByProject().size(), 1);
    EXPECT_EQ(store->counts().blocks, 1);

    // Again for the same site: replaced, not added; and ignoring works too.
    waitForTask(p().assign(survey, std::nullopt));
    const auto same = std::count_if(p().matcher().rules().begin(), p().matcher().rules().end(),
                                    [](const MatcherRule& r) { return r.pattern == QStringLiteral("survey.example"); });
    EXPECT_EQ(same, 1);
    waitForTask(p().assign(p().unattributed().first(), std::nullopt));
    EXPECT_TRUE(p().unattributed().isEmpty());
    EXPECT_TRUE(store->sessions(QDateTime::fromSecsSinceEpoch(0)).last().ignored);
    // The rules outlive the process.
    Pipeline again(*store, *api, *settings, [] { return true; }, PipelinePlatform::inert(), clock, scheduler);
    EXPECT_EQ(again.matcher().rules(), p().matcher().rules());
}

TEST_F(PipelineTest, StartPurgesRefreshesEveryMinuteAndStopClosesTheSession)
{
    Session old;
    old.id = QStringLiteral("old");
    old.appName = firefox;
    old.startedAt = clock.now().addDays(-15);
    old.endedAt = old.startedAt.addSecs(600);
    store->insert(old);
    p().start();
    EXPECT_EQ(store->counts().sessions, 0);
    EXPECT_TRUE(p().isStarted());

    // Work stored behind the pipeline's back shows within a minute.
    Session direct = old;
    direct.id = QStringLiteral("direct");
    direct.startedAt = clock.now();
    direct.endedAt = direct.startedAt.addSecs(600);
    store->insert(direct);
    scheduler.advance(Pipeline::refreshSeconds - 1);
    EXPECT_TRUE(p().unattributed().isEmpty());
    scheduler.advance(1);
    EXPECT_EQ(p().unattributed().size(), 1);

    work(draw, QStringLiteral("plan.odg"), planPath);
    p().stop();
    EXPECT_EQ(p().status(), SamplerStatus::stopped());
    EXPECT_EQ(store->counts().sessions, 2);
    EXPECT_FALSE(scheduler.untilNext());
}

} // namespace
