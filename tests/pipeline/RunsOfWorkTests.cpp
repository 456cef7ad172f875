// Replayed days of quick switching and flickering titles through the
// pipeline over a database file. Every total is worked out by hand in the
// comment above its check.
#include "PipelineHarness.h"

#include <gtest/gtest.h>

using namespace daxo;
using namespace daxo::test;

namespace {

const QString draw = QStringLiteral("LibreOffice Draw");
const QString inkscape = QStringLiteral("Inkscape");
const QString firefox = QStringLiteral("Firefox");
const QString planPath = QStringLiteral("/home/ann/Hartley/plan.odg");
const QString sectionPath = QStringLiteral("/home/ann/Hartley/section.odg");
// No project word in it: only a rule can claim it.
const QString svgPath = QStringLiteral("/home/ann/drawings/plan.svg");

MatcherRule documentRule(const QString& uuid, const QString& document)
{
    return {uuid, MatcherRule::Kind::Document, document, hartley, QStringLiteral("review"), 0, std::nullopt};
}

class RunsOfWork : public ::testing::Test, public PipelineHarness {
protected:
    RunsOfWork()
    {
        pipeline->update(studioVocabulary());
        pipeline->update(studioRules() << documentRule(QStringLiteral("R-SECTION"), QStringLiteral("section.odg")));
    }
    void addRule(const MatcherRule& rule) { pipeline->update(QList<MatcherRule>(pipeline->matcher().rules()) << rule); }
    void leave() { pipeline->handle(SamplerStatus::appNotTracked(QStringLiteral("Terminal"))); }
    double today() const
    {
        double sum = 0;
        for (const ProjectTotal& t : pipeline->todayByProject())
            sum += t.seconds;
        return sum;
    }
    const QDateTime nine = clock.now();
    const QDateTime epoch = QDateTime::fromSecsSinceEpoch(0);
};

TEST_F(RunsOfWork, TwoDrawingsOfOneProjectInTurnEveryMinuteMakeAnHour)
{
    for (int turn = 0; turn < 60; ++turn)
        work(draw, turn % 2 ? QStringLiteral("section.odg") : QStringLiteral("plan.odg"),
             turn % 2 ? sectionPath : planPath, std::nullopt, 60);
    leave();
    // 60 sessions of 55 s (the last one 60 s, to the tick that left); the
    // first waits until the second joins it, then every one is kept. One
    // application, gaps of 5 s: one block from 09:00:00 to 10:00:00.
    EXPECT_EQ(today(), 3600);
    EXPECT_EQ(store->counts(), (StoreCounts{60, 1}));
    EXPECT_TRUE(store->waitingSessions(std::nullopt).isEmpty());
    const QList<ActivityBlock> blocks = store->blocks(epoch);
    EXPECT_EQ(blocks[0].startedAt, nine);
    EXPECT_EQ(blocks[0].endedAt, nine.addSecs(3600));
}

// The title marks unsaved changes and loses the mark at every save: 18 turns
// of 45 to 90 s, 1200 s in all.
const int flicker[] = {45, 60, 90, 75, 50, 85, 45, 70, 90, 60, 55, 80, 65, 90, 75, 65, 55, 45};

TEST_F(RunsOfWork, AFlickeringTitleOfAClaimedDocumentKeepsItsTwentyMinutes)
{
    addRule(documentRule(QStringLiteral("R-SVG"), QStringLiteral("plan.svg")));
    int turn = 0;
    for (const int seconds : flicker)
        work(inkscape, (turn++ % 2 ? QStringLiteral("plan.svg") : QStringLiteral("*plan.svg")) + QStringLiteral(" - Inkscape"),
             svgPath, std::nullopt, seconds);
    leave();
    // One project, one application: one block from 09:00:00 to 09:20:00.
    EXPECT_EQ(today(), 1200);
    EXPECT_EQ(store->counts(), (StoreCounts{18, 1}));
}

TEST_F(RunsOfWork, AFlickeringTitleOfAnUnmatchedDocumentIsOneGroup)
{
    int turn = 0;
    for (const int seconds : flicker)
        work(inkscape, (turn++ % 2 ? QStringLiteral("plan.svg") : QStringLiteral("*plan.svg")) + QStringLiteral(" - Inkscape"),
             svgPath, std::nullopt, seconds);
    leave();
    // 18 sessions, each its turn less the 5 s to the next sample (the last
    // one ends at the tick that left): 1200 - 17 x 5 = 1115 s.
    ASSERT_EQ(pipeline->unattributed().size(), 1);
    EXPECT_EQ(pipeline->unattributed()[0].key, QStringLiteral("Inkscape|plan.svg"));
    EXPECT_EQ(pipeline->unattributed()[0].seconds, 1115);
    EXPECT_EQ(pipeline->unattributed()[0].sessionIds.size(), 18);
    EXPECT_EQ(today(), 0);
}

TEST_F(RunsOfWork, AGlanceAtOtherWorkLeavesNoTrace)
{
    work(draw, QStringLiteral("plan.odg"), planPath, std::nullopt, 300);
    work(firefox, QStringLiteral("Weather"), std::nullopt, QStringLiteral("https://weather.example/"), 30);
    work(draw, QStringLiteral("plan.odg"), planPath, std::nullopt, 300);
    leave();
    // 09:00:00-09:04:55 and 09:05:30-09:10:30 in one block; the 25 s of
    // weather are neither stored nor shown.
    EXPECT_EQ(today(), 630);
    EXPECT_TRUE(pipeline->unattributed().isEmpty());
    EXPECT_EQ(store->counts(), (StoreCounts{2, 1}));
}

TEST_F(RunsOfWork, WaitingPartsOutliveTheProcessAndJoinTheirRunAfterARestart)
{
    work(draw, QStringLiteral("plan.odg"), planPath, std::nullopt, 60);
    leave();
    // 60 s: waits, stored but neither folded nor shown.
    EXPECT_EQ(today(), 0);
    ASSERT_EQ(store->waitingSessions(std::nullopt).size(), 1);
    EXPECT_EQ(store->counts(), (StoreCounts{1, 0}));

    // The process ends without a word; a new one opens the same file.
    pipeline.reset();
    const QString path = store->path();
    store = std::make_unique<Store>(path, clock);
    pipeline = std::make_unique<Pipeline>(*store, *settings, true, PipelinePlatform::inert(),
                                          clock, scheduler);
    clock.advance(60);
    work(draw, QStringLiteral("plan.odg"), planPath, std::nullopt, 60);
    leave();
    // 09:00:00-09:01:00, then 09:02:00-09:03:00, 60 s apart: one run of
    // 180 s, one block over both.
    EXPECT_EQ(today(), 180);
    EXPECT_TRUE(store->waitingSessions(std::nullopt).isEmpty());
    EXPECT_EQ(store->counts(), (StoreCounts{2, 1}));
}

TEST_F(RunsOfWork, ARuleThatClaimsAWaitingPartLetsItJoinItsProjectsRun)
{
    work(firefox, QStringLiteral("Site survey"), std::nullopt, QStringLiteral("https://survey.example/elm"), 60);
    work(draw, QStringLiteral("plan.odg"), planPath, std::nullopt, 30);
    // The survey (09:00:00-09:00:55) waits; the drawing runs.
    addRule({QStringLiteral("R-SURVEY"), MatcherRule::Kind::Domain, QStringLiteral("survey.example"), hartley,
             QStringLiteral("assign"), 0, std::nullopt});
    EXPECT_EQ(today(), 0);
    work(draw, QStringLiteral("plan.odg"), planPath, std::nullopt, 30);
    leave();
    // The survey, now Hartley's, and the drawing (09:01:00-09:02:00) make a
    // run of 120 s: two blocks, one per application, 55 + 60 s.
    EXPECT_EQ(today(), 115);
    EXPECT_TRUE(pipeline->unattributed().isEmpty());
    EXPECT_EQ(store->counts(), (StoreCounts{2, 2}));
}

TEST_F(RunsOfWork, EachAccountSeesItsOwnWorkAndItsWaitingPartsWaitForIt)
{
    const Account ann = QStringLiteral("ann@studio.example");
    const Account bob = QStringLiteral("bob@studio.example");
    pipeline->setAccount(ann);
    work(draw, QStringLiteral("plan.odg"), planPath, std::nullopt, 300);
    work(firefox, QStringLiteral("Weather"), std::nullopt, QStringLiteral("https://weather.example/"), 40);
    leave();
    // 09:00:00-09:04:55 kept; the 40 s of weather wait after it.
    EXPECT_EQ(today(), 295);
    EXPECT_EQ(store->waitingSessions(ann).size(), 1);

    pipeline->setAccount(bob);
    EXPECT_EQ(today(), 0);
    work(firefox, QStringLiteral("Weather"), std::nullopt, QStringLiteral("https://weather.example/"), 300);
    leave();
    ASSERT_EQ(pipeline->unattributed().size(), 1);
    EXPECT_EQ(pipeline->unattributed()[0].seconds, 300);
    EXPECT_EQ(store->waitingSessions(ann).size(), 1) << "Bob's work does not decide Ann's";

    // Ann again, in other letters: her work, none of Bob's.
    pipeline->setAccount(QStringLiteral(" ANN@Studio.Example"));
    EXPECT_EQ(pipeline->account(), ann);
    EXPECT_EQ(today(), 295);
    EXPECT_TRUE(pipeline->unattributed().isEmpty());
    for (const ActivityBlock& b : store->blocks(epoch))
        EXPECT_EQ(b.account, ann);
}

} // namespace
