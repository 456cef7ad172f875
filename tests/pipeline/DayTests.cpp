// Days of work through the pipeline, their hours worked out by hand: what the
// panel shows, what waits for the ledger, and that no hour counts twice.
#include "PipelineHarness.h"

#include "pipeline/Format.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <map>

using namespace daxo;
using namespace daxo::test;

namespace {

const QString elm = QStringLiteral("F-ELM");
const QString draw = QStringLiteral("LibreOffice Draw");
const QString firefox = QStringLiteral("Firefox");
const QString planPath = QStringLiteral("/home/ann/Hartley/plan.odg");
const QString elmPath = QStringLiteral("/home/ann/Elm/elevations.odg");
const QString surveyUrl = QStringLiteral("https://survey.example/elm");

class DayTest : public ::testing::Test, public PipelineHarness {
protected:
    DayTest()
    {
        Vocabulary v = studioVocabulary();
        v.projects.append({elm, QStringLiteral("Elm Court"), std::nullopt});
        v.rebuild();
        pipeline->update(v);
        pipeline->update(rules());
    }

    static QList<MatcherRule> rules()
    {
        QList<MatcherRule> rules = studioRules();
        rules.append({QStringLiteral("R-ELM"), MatcherRule::Kind::Document, QStringLiteral("elevations.odg"), elm,
                      QStringLiteral("review"), 0, std::nullopt});
        return rules;
    }

    // Two drawings of two projects in one application, in turn.
    void alternate(int turns, double seconds)
    {
        for (int i = 0; i < turns; ++i) {
            if (i % 2 == 0)
                work(draw, QStringLiteral("plan.odg"), planPath, std::nullopt, seconds);
            else
                work(draw, QStringLiteral("elevations.odg"), elmPath, std::nullopt, seconds);
        }
        pipeline->handle(SamplerStatus::appNotTracked(QStringLiteral("Terminal")));
    }

    double today(const QString& folder) const
    {
        for (const ProjectTotal& t : pipeline->todayByProject())
            if (t.folderUuid == folder)
                return t.seconds;
        return 0;
    }
    double todayTotal() const
    {
        double sum = 0;
        for (const ProjectTotal& t : pipeline->todayByProject())
            sum += t.seconds;
        return sum;
    }
    // What the next upload sends, as seconds per project.
    std::map<QString, double> waitingForTheLedger() const
    {
        std::map<QString, double> seconds;
        for (const ActivityBlock& b : store->dirtyUploadableBlocks(pipeline->account(), 500))
            seconds[b.folderUuid] += secondsBetween(b.startedAt, b.endedAt);
        return seconds;
    }
    QList<ActivityBlock> allBlocks() const { return store->blocks(QDateTime::fromSecsSinceEpoch(0)); }

    void expectNoOverlap() const
    {
        const QList<ActivityBlock> blocks = allBlocks();   // earliest first
        for (qsizetype i = 1; i < blocks.size(); ++i)
            EXPECT_LE(blocks[i - 1].endedAt, blocks[i].startedAt) << i;
    }
};

TEST_F(DayTest, TwoHoursAlternatingEveryTenMinutesPutAnHourOnEachProject)
{
    // 09:00-11:00, twelve turns. Each session ends at its last sample, 5 s
    // before the next begins; the last ends at the 11:00 tick.
    // Hartley: 6 x 595 = 3570 s. Elm: 5 x 595 + 600 = 3575 s.
    const QDateTime start = clock.now();
    alternate(12, 600);
    EXPECT_EQ(today(hartley), 3570);
    EXPECT_EQ(today(elm), 3575);
    EXPECT_LE(todayTotal(), secondsBetween(start, clock.now()));
    EXPECT_EQ(Format::duration(today(hartley)), QStringLiteral("59m"));
    EXPECT_EQ(allBlocks().size(), 12);
    expectNoOverlap();
    EXPECT_EQ(waitingForTheLedger(), (std::map<QString, double>{{hartley, 3570}, {elm, 3575}}));

    // Asked at 10:00, the day counts up to then, not the blocks after it:
    // three turns of each, 3 x 595 = 1785 s.
    clock.set(start.addSecs(3600));
    pipeline->refresh();
    EXPECT_EQ(today(hartley), 1785);
    EXPECT_EQ(today(elm), 1785);
}

TEST_F(DayTest, TurnsOfFiveMinutesAreUploadedAsStretchesOfWork)
{
    // Twenty-four turns of 5 minutes: every block is 295 s (the last 300 s),
    // under the minimum on its own, and each project's blocks are 5 minutes
    // apart: one stretch each, of 12 x 295 = 3540 s and 11 x 295 + 300 = 3545 s.
    alternate(24, 300);
    EXPECT_EQ(today(hartley), 3540);
    EXPECT_EQ(today(elm), 3545);
    EXPECT_EQ(allBlocks().size(), 24);
    expectNoOverlap();
    EXPECT_EQ(waitingForTheLedger(), (std::map<QString, double>{{hartley, 3540}, {elm, 3545}}));
}

TEST_F(DayTest, WorkInAnotherApplicationBetweenTwoSessionsIsNotMergedOver)
{
    // Hartley in the drawing 20 min, then 7 min on Elm's drawing in the
    // browser (a matched page), then Hartley again 10 min until the 09:37 tick.
    pipeline->update([&] {
        QList<MatcherRule> rules = pipeline->matcher().rules();
        rules.append({QStringLiteral("R-SURVEY"), MatcherRule::Kind::Domain, QStringLiteral("survey.example"), elm,
                      QStringLiteral("review"), 0, std::nullopt});
        return rules;
    }());
    work(draw, QStringLiteral("plan.odg"), planPath, std::nullopt, 1200);
    work(firefox, QStringLiteral("Survey"), std::nullopt, surveyUrl, 420);
    work(draw, QStringLiteral("plan.odg"), planPath, std::nullopt, 600);
    pipeline->handle(SamplerStatus::appNotTracked(QStringLiteral("Terminal")));
    // Hartley: 1195 + 600 = 1795 s; Elm: 415 s; 2210 s of 2220.
    EXPECT_EQ(today(hartley), 1795);
    EXPECT_EQ(today(elm), 415);
    EXPECT_EQ(allBlocks().size(), 3);
    expectNoOverlap();
}

TEST_F(DayTest, AssigningWorkInsideABlocksGapCutsThatBlockAroundIt)
{
    // The same morning with the page still unmatched: Hartley's block spans
    // it, 09:00-09:37 (2220 s).
    work(draw, QStringLiteral("plan.odg"), planPath, std::nullopt, 1200);
    work(firefox, QStringLiteral("Survey"), std::nullopt, surveyUrl, 420);
    work(draw, QStringLiteral("plan.odg"), planPath, std::nullopt, 600);
    pipeline->handle(SamplerStatus::appNotTracked(QStringLiteral("Terminal")));
    ASSERT_EQ(allBlocks().size(), 1);
    const QString first = allBlocks()[0].clientBlockId;
    EXPECT_EQ(today(hartley), 2220);

    // Assigned to Elm (the rule the assignment makes): the page's session gets a
    // block of its own and Hartley's is cut in two around it.
    ASSERT_EQ(pipeline->unattributed().size(), 1);
    const auto [kind, pattern] = Pipeline::rule(pipeline->unattributed()[0].sample);
    pipeline->update(rules() << MatcherRule{QStringLiteral("R-SURVEY"), kind, pattern, elm, QStringLiteral("assign"), 0,
                                            std::nullopt});
    EXPECT_EQ(today(hartley), 1795);
    EXPECT_EQ(today(elm), 415);
    const QList<ActivityBlock> blocks = allBlocks();
    ASSERT_EQ(blocks.size(), 3);
    expectNoOverlap();
    EXPECT_EQ(blocks[0].clientBlockId, first);
    EXPECT_EQ(blocks[1].folderUuid, elm);
    // Every session names the block that holds it.
    for (const Session& s : store->sessions(QDateTime::fromSecsSinceEpoch(0))) {
        ASSERT_TRUE(s.blockId) << s.title.toStdString();
        const auto holder = std::find_if(blocks.begin(), blocks.end(),
                                         [&](const ActivityBlock& b) { return b.clientBlockId == *s.blockId; });
        ASSERT_NE(holder, blocks.end());
        EXPECT_LE(holder->startedAt, s.startedAt);
        EXPECT_GE(holder->endedAt, s.endedAt);
        EXPECT_EQ(holder->folderUuid, s.folderUuid);
    }
}

TEST_F(DayTest, ABlockAcrossMidnightCountsOnEachDayForItsPart)
{
    // Hartley 23:50-00:10: ten minutes on each day.
    clock.set(QDateTime(QDate(2026, 3, 2), QTime(23, 50), Qt::LocalTime).toUTC());
    work(draw, QStringLiteral("plan.odg"), planPath, std::nullopt, 1200);
    pipeline->handle(SamplerStatus::appNotTracked(QStringLiteral("Terminal")));
    EXPECT_EQ(today(hartley), 600);
    // And while it runs: at 00:05, five minutes of today.
    clock.set(QDateTime(QDate(2026, 3, 3), QTime(23, 50), Qt::LocalTime).toUTC());
    work(draw, QStringLiteral("plan.odg"), planPath, std::nullopt, 900);
    pipeline->refresh();
    EXPECT_EQ(today(hartley), 300);
}

TEST_F(DayTest, ThePanelShowsTheRunningSessionsMinuteWhenItComes)
{
    pipeline->start();
    // The work begins 25 s after the pipeline's minute began.
    scheduler.advance(25);
    const QDateTime began = clock.now();
    for (int tick = 0; tick < 2 * 3600 / 5; ++tick) {
        pipeline->handle(sample(draw, QStringLiteral("plan.odg"), planPath));
        pipeline->handle(SamplerStatus::tracking(draw));
        scheduler.advance(5);
        const double running = secondsBetween(began, clock.now());
        const QString shown = running < Pipeline::runningCountsAfterSeconds
                                  ? QStringLiteral("<1m")
                                  : Format::duration(today(hartley));
        ASSERT_EQ(shown, Format::duration(running)) << running;
    }
    pipeline->stop();
}

} // namespace
