// The pipeline over a real database file: sessions matched, stored and folded,
// today's summary, statuses and events, failures, rules and assign.
#include "PipelineHarness.h"

#include "capture/SystemEventSource.h"
#include "pipeline/SettingsPolicy.h"

#include <QCoreApplication>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace daxo;
using namespace daxo::test;

namespace {

const QString draw = QStringLiteral("LibreOffice Draw");
const QString firefox = QStringLiteral("Firefox");
// R-PLAN in studioRules claims this document by its file name, plan.odg.
const QString planPath = QStringLiteral("/home/ann/Hartley/plan.odg");

// Each test has a fresh harness and database, with the studio vocabulary and rules already given
// to the pipeline, so samples match from the first one.
class PipelineTest : public ::testing::Test, public PipelineHarness {
protected:
    PipelineTest()
    {
        pipeline->update(studioVocabulary());
        pipeline->update(studioRules());
    }
    Pipeline& p() { return *pipeline; }
    // A session older than the 14 days kept, for the purge to remove.
    Session insertSessionPastRetention()
    {
        Session old;
        old.id = QStringLiteral("old");
        old.appName = firefox;
        // Fifteen days back, one more than are kept.
        old.startedAt = clock.now().addDays(-15);
        old.endedAt = old.startedAt.addSecs(600);
        // Written straight to the store, so the pipeline learns of it only through a purge or a
        // refresh.
        store->insert(old);
        return old;
    }
    // Runs SQL on the file through a connection of its own.
    void sql(const char* statement)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(store->path().toUtf8().constData(), &db), SQLITE_OK);
        char* error = nullptr;
        // The error text from SQLite goes into the failure message. sqlite3_free accepts null, so
        // the success path needs no check.
        EXPECT_EQ(sqlite3_exec(db, statement, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }
};

TEST_F(PipelineTest, StoresMatchedUnmatchedAndIgnoredSessionsAndSummarizesTheDay)
{
    // Samples every 5 s from 0 to 295 s, matched by the document rule.
    work(draw, QStringLiteral("plan.odg - LibreOffice Draw"), planPath);
    // The host is in mixed case with a www prefix. The group key below shows it lowercased and
    // without the prefix.
    work(firefox, QStringLiteral("Weather"), std::nullopt, QStringLiteral("https://WWW.Weather.example/today"), 600);
    work(firefox, QStringLiteral("News"), std::nullopt, QStringLiteral("https://news.example/a"), 300);
    // A tick that does not track closes the news session, so all three are stored.
    p().handle(SamplerStatus::appNotTracked(QStringLiteral("Terminal")));

    const QList<Session> sessions = store->sessions(QDateTime::fromSecsSinceEpoch(0));
    ASSERT_EQ(sessions.size(), 3);
    const QList<ActivityBlock> blocks = store->blocks(QDateTime::fromSecsSinceEpoch(0));
    // Only the matched session gets a block. Unmatched and ignored sessions get none.
    ASSERT_EQ(blocks.size(), 1);
    EXPECT_EQ(sessions[0].folderUuid, hartley);
    EXPECT_EQ(sessions[0].blockId, blocks[0].clientBlockId);
    // A change of window ends a session at its last sample.
    EXPECT_EQ(secondsBetween(sessions[0].startedAt, sessions[0].endedAt), 295);
    EXPECT_FALSE(sessions[1].folderUuid || sessions[1].blockId || sessions[1].ignored);
    EXPECT_TRUE(sessions[2].ignored);
    EXPECT_FALSE(sessions[2].folderUuid);

    // Only matched time counts per project, listed with the apps it was spent in.
    EXPECT_EQ(p().todayByProject(),
              (QList<ProjectTotal>{{hartley, QStringLiteral("Hartley Residence"), 295, {draw}}}));
    ASSERT_EQ(p().unattributed().size(), 1);
    const UnattributedGroup group = p().unattributed().first();
    EXPECT_EQ(group.key, QStringLiteral("Firefox|weather.example"));
    EXPECT_EQ(group.detail, QStringLiteral("weather.example"));
    EXPECT_EQ(group.sessionIds, QStringList{sessions[1].id});
    // Only the weather session's 595 s counts. The ignored news time is left out.
    EXPECT_EQ(p().todayUnattributedSeconds(), 595);
}

TEST_F(PipelineTest, StatusesArePublishedOnceAndEndTheOpenSessionAtTheirTick)
{
    int statusChanges = 0, grantedChanges = 0;
    QObject::connect(&p(), &Pipeline::statusChanged, [&] { ++statusChanges; });
    QObject::connect(&p(), &Pipeline::accessibilityGrantedChanged, [&] { ++grantedChanges; });

    work(draw, QStringLiteral("plan.odg"), planPath, std::nullopt, 120);
    // Twenty-four identical tracking statuses count as one change.
    EXPECT_EQ(statusChanges, 1);
    // The last sample was 5 s ago; the session ends now, at the first tick
    // that does not track, and the same status again changes nothing.
    const QDateTime tick = clock.now();
    p().handle(SamplerStatus::appNotTracked(QStringLiteral("Terminal")));
    // Losing window access flips the granted flag once. The repeated status that follows counts as
    // no change.
    access->setCanReadWindows(false);
    p().handle(SamplerStatus::appNotTracked(QStringLiteral("Terminal")));
    EXPECT_EQ(statusChanges, 2);
    EXPECT_FALSE(p().accessibilityGranted());
    EXPECT_EQ(grantedChanges, 1);
    const QList<Session> sessions = store->sessions(QDateTime::fromSecsSinceEpoch(0));
    ASSERT_EQ(sessions.size(), 1);
    // The end is the tick itself, 5 s after the last sample.
    EXPECT_EQ(sessions[0].endedAt, tick);

    // Idle and tracking leave the open session to the builder.
    work(draw, QStringLiteral("plan.odg"), planPath, std::nullopt, 120);
    p().handle(SamplerStatus::idle());
    // The second stint is still open after idle, so only the first session is stored.
    EXPECT_EQ(store->counts().sessions, 1);
}

TEST_F(PipelineTest, LockClosesTheSessionBeforeTheFlushAndUnlockDoesNothing)
{
    events->start();
    std::optional<qint64> storedAtFlush;
    // Records how many sessions were stored when the flush ran. This shows whether the lock closed
    // the session first.
    QObject::connect(&p(), &Pipeline::sleepFlushRequested, [&] { storedAtFlush = store->counts().sessions; });
    work(draw, QStringLiteral("plan.odg"), planPath);
    events->deliver(SystemEvent::Unlock);
    // Unlock asks for no flush.
    EXPECT_FALSE(storedAtFlush);
    events->deliver(SystemEvent::Lock);
    EXPECT_EQ(storedAtFlush, 1);
    // A second lock finds nothing open but still flushes.
    storedAtFlush.reset();
    events->deliver(SystemEvent::Sleep);
    // Still one row, so nothing new was stored, yet the flush was requested again.
    EXPECT_EQ(storedAtFlush, 1);
}

TEST_F(PipelineTest, RunningSessionCountsFromAMinuteMergedIntoItsBlock)
{
    work(draw, QStringLiteral("plan.odg"), planPath, std::nullopt, 300);
    // This tick ends the first session 300 s after its start.
    p().handle(SamplerStatus::appNotTracked(QStringLiteral("Terminal")));
    clock.advance(60);
    work(draw, QStringLiteral("plan.odg"), planPath, std::nullopt, 55);   // samples 0..50 s
    p().refresh();
    ASSERT_EQ(p().todayByProject().size(), 1);
    // The running session is under a minute old and does not count yet, so only the stored 300 s
    // show.
    EXPECT_EQ(p().todayByProject()[0].seconds, 300);
    work(draw, QStringLiteral("plan.odg"), planPath, std::nullopt, 10);   // now 60 s and more
    p().refresh();
    // One block from the first start to now, the gap included.
    EXPECT_EQ(p().todayByProject()[0].seconds, secondsBetween(store->blocks(clock.now().addDays(-1))[0].startedAt,
                                                              clock.now()));
    // The running session is counted but not stored, leaving one session and one block.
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
    // Unmatched, because the matcher lost its rules and vocabulary with the data.
    EXPECT_FALSE(sessions[0].folderUuid);
    // 300 s rather than 600: the session open at the delete was dropped. Otherwise it would have
    // run on through this stint in the same window.
    EXPECT_EQ(secondsBetween(sessions[0].startedAt, sessions[0].endedAt), 300);
}

TEST_F(PipelineTest, AFailedWriteKeepsTheSessionWholeAndWritesItBeforeTheNext)
{
    // Without its block table the database refuses the matched session:
    // nothing of it is written, not even the session row.
    sql("ALTER TABLE blocks RENAME TO blocks_away");
    work(draw, QStringLiteral("plan.odg"), planPath);
    p().handle(SamplerStatus::appNotTracked(QStringLiteral("Terminal")));
    // The failure is reported while the session is held in memory, not lost.
    ASSERT_TRUE(p().lastError());
    EXPECT_TRUE(p().lastError()->contains(QStringLiteral("blocks"))) << p().lastError()->toStdString();
    EXPECT_EQ(p().unsavedCount(), 1u);
    EXPECT_EQ(p().writeProblem(), p().lastError());
    sql("ALTER TABLE blocks_away RENAME TO blocks");
    // Putting the table back does not retry the write by itself, so the file stays empty until the
    // next session is written.
    EXPECT_EQ(store->counts(), (StoreCounts{0, 0}));

    work(firefox, QStringLiteral("Weather"), std::nullopt, QStringLiteral("https://weather.example/"));
    p().handle(SamplerStatus::appNotTracked(QStringLiteral("Terminal")));
    // Closing the next session writes the held one as well and clears the write problem.
    EXPECT_EQ(p().unsavedCount(), 0u);
    EXPECT_EQ(p().writeProblem(), std::nullopt);
    const QList<Session> sessions = store->sessions(QDateTime::fromSecsSinceEpoch(0));
    ASSERT_EQ(sessions.size(), 2);
    // The held session got its block when it was finally written.
    EXPECT_EQ(sessions[0].blockId, store->blocks(QDateTime::fromSecsSinceEpoch(0))[0].clientBlockId);
    EXPECT_EQ(p().todayByProject().size(), 1);
    EXPECT_EQ(p().unattributed().size(), 1);
}

TEST_F(PipelineTest, FailedDeletesCacheWritesAndPurgesAreTheLastError)
{
    // Gives the purge a row to delete. SQLite triggers fire per row, so a purge with nothing to
    // remove would never reach the trigger.
    insertSessionPastRetention();
    ASSERT_EQ(p().lastError(), std::nullopt);

    // Each time the database refuses one kind of write, as a damaged file
    // would; the refusal names the case.
    const struct {
        const char* name;
        const char* refused; // a trigger's event and table
        std::function<void()> act;
    } cases[] = {
        {"vocabulary cache", "UPDATE ON kv", [&] { p().update(studioVocabulary()); }},
        {"purge", "DELETE ON sessions", [&] { p().start(); }},
        {"delete all", "DELETE ON kv", [&] { p().deleteAllLocalData(); }},
    };
    for (const auto& c : cases) {
        // The trigger aborts with a message built from the case name. Finding that name in
        // lastError shows the database's own refusal was kept.
        sql(QStringLiteral("CREATE TRIGGER refuse BEFORE %1 BEGIN SELECT RAISE(ABORT, '%2 refused'); END")
                .arg(QLatin1String(c.refused), QLatin1String(c.name)).toUtf8().constData());
        c.act();
        // Dropped before the checks and before the next case, so only one kind of write is refused
        // at a time.
        sql("DROP TRIGGER refuse");
        ASSERT_TRUE(p().lastError()) << c.name;
        EXPECT_TRUE(p().lastError()->contains(QLatin1String(c.name))) << p().lastError()->toStdString();
    }
    // The purge case called start(), and this ends what it began.
    p().stop();
}

TEST_F(PipelineTest, UnsavedSessionsAreBoundedOldestDroppedFirst)
{
    sql("ALTER TABLE sessions RENAME TO sessions_away");
    for (std::size_t i = 0; i < Pipeline::maxUnsaved + 2; ++i) {
        // A new title each time, so every page is a separate session that is held when its write
        // fails.
        work(firefox, QStringLiteral("Page %1").arg(i), std::nullopt, std::nullopt, 95);
        p().handle(SamplerStatus::appNotTracked(QStringLiteral("Terminal")));
    }
    // Two sessions more than the limit were held, so two were dropped.
    EXPECT_EQ(p().unsavedCount(), Pipeline::maxUnsaved);
    // The summary was refreshed anyway and says why it is short.
    EXPECT_TRUE(p().lastError());
    sql("ALTER TABLE sessions_away RENAME TO sessions");
    work(firefox, QStringLiteral("Last"), std::nullopt, std::nullopt, 95);
    p().handle(SamplerStatus::appNotTracked(QStringLiteral("Terminal")));
    const QList<Session> sessions = store->sessions(QDateTime::fromSecsSinceEpoch(0));
    ASSERT_EQ(sessions.size(), qsizetype(Pipeline::maxUnsaved + 1));
    // Pages 0 and 1 were dropped. The rows are Page 2 up to the last page, plus Last, which is
    // maxUnsaved + 1 in all.
    EXPECT_EQ(sessions.first().title, QStringLiteral("Page 2"));
}

TEST_F(PipelineTest, NewRulesMatchEarlierUnmatchedSessions)
{
    work(firefox, QStringLiteral("Site survey"), std::nullopt, QStringLiteral("https://survey.example/elm"));
    p().handle(SamplerStatus::appNotTracked(QStringLiteral("Terminal")));
    work(QStringLiteral("Gimp"), QStringLiteral("photo.png"), QStringLiteral("/x/photo.png"));
    p().handle(SamplerStatus::appNotTracked(QStringLiteral("Terminal")));
    ASSERT_EQ(p().unattributed().size(), 2);

    QList<MatcherRule> rules = studioRules();
    rules.append({QStringLiteral("R-SURVEY"), MatcherRule::Kind::Domain, QStringLiteral("survey.example"), hartley,
                  QStringLiteral("assign"), 0, std::nullopt});
    rules.append({QStringLiteral("R-PHOTO"), MatcherRule::Kind::Document, QStringLiteral("photo.png"), std::nullopt,
                  QStringLiteral("assign"), 0, std::nullopt});
    p().update(rules);
    EXPECT_EQ(p().matcher().rules(), rules);
    // New rules are applied to sessions already stored, so both groups leave the unattributed
    // list.
    EXPECT_TRUE(p().unattributed().isEmpty());
    EXPECT_EQ(p().todayByProject().size(), 1);
    // The newly matched survey session got a block.
    EXPECT_EQ(store->counts().blocks, 1);
    const QList<Session> sessions = store->sessions(QDateTime::fromSecsSinceEpoch(0));
    EXPECT_EQ(sessions.first().folderUuid, hartley);
    EXPECT_TRUE(sessions.last().ignored);
}

// 09:00 plan.odg (its rule), 09:05 a title naming the project, together one
// block of 595 s; 09:10 news (ignored by its rule); 09:15 weather, unmatched.
// Both rules go: plan.odg and news are unattributed again, and the block keeps
// only the titled session, 09:05:00 to 09:09:55; once uploaded, it keeps both.
TEST(PipelineRulesGone, WhatTheySettledIsMatchedAgainExceptHoursOnTheLedger)
{
    // Each run uses a fresh harness and file: the first leaves the block local, the second marks
    // it uploaded.
    for (const bool uploaded : {false, true}) {
        SCOPED_TRACE(uploaded ? "uploaded" : "not uploaded");
        PipelineHarness h;
        Pipeline& p = *h.pipeline;
        p.update(studioVocabulary());
        p.update(studioRules());
        // This path does not name the project, so only R-PLAN ties the session to it. The next
        // title names the project itself.
        h.work(draw, QStringLiteral("plan.odg - LibreOffice Draw"), QStringLiteral("/home/ann/misc/plan.odg"));
        h.work(draw, QStringLiteral("Hartley Residence sections"));
        h.work(firefox, QStringLiteral("News"), std::nullopt, QStringLiteral("https://news.example/a"));
        h.work(firefox, QStringLiteral("Weather"), std::nullopt, QStringLiteral("https://weather.example/"));
        p.handle(SamplerStatus::appNotTracked(QStringLiteral("Terminal")));
        ASSERT_EQ(p.todayByProject().value(0).seconds, 595);
        // Weather alone: the closing tick ends it at 300 s.
        ASSERT_EQ(p.todayUnattributedSeconds(), 300);
        const QString block = h.store->blocks(QDateTime::fromSecsSinceEpoch(0)).value(0).clientBlockId;
        if (uploaded)
            h.store->markUploaded({block}, h.clock.now());

        // An empty list removes both rules.
        p.update(QList<MatcherRule>{});
        const QList<ActivityBlock> blocks = h.store->blocks(QDateTime::fromSecsSinceEpoch(0));
        ASSERT_EQ(blocks.size(), 1);
        const QList<Session> sessions = h.store->sessions(QDateTime::fromSecsSinceEpoch(0));
        ASSERT_EQ(sessions.size(), 4);
        // News is no longer ignored.
        EXPECT_FALSE(sessions[2].ignored);
        if (uploaded) {
            EXPECT_EQ(blocks[0].clientBlockId, block);
            EXPECT_EQ(p.todayByProject().value(0).seconds, 595);
            EXPECT_EQ(sessions[0].blockId, block);
            // The plan.odg session stays in the kept block, so only the news session's 295 s is
            // added to weather's 300.
            EXPECT_EQ(p.todayUnattributedSeconds(), 300 + 295);
        } else {
            // The block is rebuilt under a new identifier, holding only the titled session.
            EXPECT_NE(blocks[0].clientBlockId, block);
            EXPECT_EQ(p.todayByProject().value(0).seconds, 295);
            EXPECT_EQ(sessions[1].blockId, blocks[0].clientBlockId);
            EXPECT_FALSE(sessions[0].folderUuid || sessions[0].blockId || sessions[0].basis);
            // Weather's 300 s, plus news at 295 s and plan.odg, now unmatched, at 295 s.
            EXPECT_EQ(p.todayUnattributedSeconds(), 300 + 295 + 295);
        }
    }
}

TEST(PipelineRulesGone, ARuleThatNowNamesAnotherProjectMovesItsWork)
{
    PipelineHarness h;
    Pipeline& p = *h.pipeline;
    Vocabulary vocabulary = studioVocabulary();
    vocabulary.projects.append({QStringLiteral("F-OAK"), QStringLiteral("Oak Barn"), std::nullopt});
    vocabulary.rebuild();
    p.update(vocabulary);
    p.update(studioRules());
    h.work(draw, QStringLiteral("plan.odg - LibreOffice Draw"), QStringLiteral("/home/ann/misc/plan.odg"));
    // The tick ends it at 300 s on Hartley.
    p.handle(SamplerStatus::appNotTracked(QStringLiteral("Terminal")));

    QList<MatcherRule> rules = studioRules();
    rules[0].uuid = QStringLiteral("R-PLAN-2");
    rules[0].folderUuid = QStringLiteral("F-OAK");
    // Only the identifier and the project change. Matching again moves the session to the other
    // project.
    p.update(rules);
    ASSERT_EQ(p.todayByProject().size(), 1);
    EXPECT_EQ(p.todayByProject()[0].folderUuid, QStringLiteral("F-OAK"));
    EXPECT_EQ(p.todayByProject()[0].seconds, 300);
    // Still one session and one block after the move.
    EXPECT_EQ(h.store->counts(), (StoreCounts{1, 1}));
    // The same rules under other identifiers change nothing.
    const QList<Session> before = h.store->sessions(QDateTime::fromSecsSinceEpoch(0));
    rules[0].uuid = QStringLiteral("R-PLAN-3");
    p.update(rules);
    EXPECT_EQ(h.store->sessions(QDateTime::fromSecsSinceEpoch(0)), before);
}

TEST_F(PipelineTest, StartPurgesRefreshesEveryMinuteAndStopClosesTheSession)
{
    const Session old = insertSessionPastRetention();
    p().start();
    // The purge removed the session past retention.
    EXPECT_EQ(store->counts().sessions, 0);
    EXPECT_TRUE(p().isStarted());

    // Work stored behind the pipeline's back shows within a minute.
    Session direct = old;
    direct.id = QStringLiteral("direct");
    direct.startedAt = clock.now();
    direct.endedAt = direct.startedAt.addSecs(600);
    store->insert(direct);
    // One second short of the refresh period, the summary still predates the insert.
    scheduler.advance(Pipeline::refreshSeconds - 1);
    EXPECT_TRUE(p().unattributed().isEmpty());
    scheduler.advance(1);
    // The periodic refresh shows the session written behind the pipeline's back.
    EXPECT_EQ(p().unattributed().size(), 1);

    work(draw, QStringLiteral("plan.odg"), planPath);
    p().stop();
    EXPECT_EQ(p().status(), SamplerStatus::stopped());
    // stop stored the open drawing session next to the direct one.
    EXPECT_EQ(store->counts().sessions, 2);
    // No timer is left pending after stop.
    EXPECT_FALSE(scheduler.untilNext());
}

TEST_F(PipelineTest, TellsTheSamplerEveryChangeOfWhatMayBeSampled)
{
    // The sampler's policy must equal the one derived from the current settings and the given
    // sign-in state.
    const auto pushed = [&](bool signedIn) { return p().sampler().policy() == samplingPolicy(*settings, signedIn); };
    EXPECT_TRUE(pushed(true));
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"tracked applications", [&] { settings->setTrackedAppNames({QStringLiteral("Inkscape")}); }},
        {"custom applications", [&] { settings->addCustomApp(QStringLiteral("Tool"), QStringLiteral("org.example.tool")); }},
        {"work hours on", [&] { settings->setWorkHoursEnabled(true); }},
        {"work days", [&] { settings->setWorkDays({2}); }},
        {"work start", [&] { settings->setWorkStartMinutes(540); }},
        {"work end", [&] { settings->setWorkEndMinutes(600); }},
        {"a pause", [&] { settings->setPausedUntil(clock.now().addSecs(600)); }},
    };
    for (const auto& [what, change] : changes) {
        const SamplingPolicy before = p().sampler().policy();
        change();
        // Each change must reach the sampler at once, without any refresh.
        EXPECT_NE(p().sampler().policy(), before) << what;
        EXPECT_TRUE(pushed(true)) << what;
    }
    p().setSignedIn(false);
    EXPECT_TRUE(pushed(false));
    // Signing out is pushed too, and the gate turns the new policy into the signed-out status.
    EXPECT_EQ(sampling::gate(p().sampler().policy(), clock.now()), SamplerStatus::signedOut());
}

} // namespace
