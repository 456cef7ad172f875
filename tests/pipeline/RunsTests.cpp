// Runs of work: which parts count towards the minimum together, which are
// glances, and what a hole or other work ends.
#include "pipeline/Runs.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace daxo;

namespace {

// Fixed in UTC, so that every part's offset in seconds maps to the same instant on any machine.
const QDateTime t0 = QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

// A part of kind `work` ("A", "B", "C": projects; "x", "y": unmatched
// documents; "-": ignored) from `from` to `to` seconds after t0.
struct Part {
    const char* work;
    int from;
    int to;
};

// Every part becomes a session with id "s" plus its index and the same application. The kind
// letter decides which field marks the work: "A" gives folder "F-A", "x" gives the path
// "/home/ann/x.odg", and "-" marks the session ignored.
Session session(int index, const Part& part)
{
    Session s;
    s.id = QStringLiteral("s%1").arg(index);
    s.appName = QStringLiteral("Draw");
    s.startedAt = t0.addSecs(part.from);
    s.endedAt = t0.addSecs(part.to);
    const QString work = QString::fromLatin1(part.work);
    // "-" is unchanged by toUpper, so this check has to come first; otherwise an ignored part
    // would become a project with folder "F--".
    if (work == QLatin1String("-"))
        s.ignored = true;
    else if (work == work.toUpper())
        s.folderUuid = QStringLiteral("F-") + work;
    else
        s.documentPath = QStringLiteral("/home/ann/") + work + QStringLiteral(".odg");
    return s;
}

// Reduces verdicts and waiting lists to ids, kept in order, so they compare with the expected
// string lists.
QStringList ids(const QList<Session>& sessions)
{
    QStringList result;
    for (const Session& s : sessions)
        result.append(s.id);
    return result;
}

// One table row: the parts in the order they are added, then the ids expected kept, dropped, and
// still waiting at the end.
struct Case {
    const char* name;
    std::vector<Part> parts;
    QStringList kept;
    QStringList dropped;
    QStringList waiting;
};

class RunsTable : public ::testing::TestWithParam<Case> {};

TEST_P(RunsTable, DecidesEveryPart)
{
    const Case& c = GetParam();
    Runs runs;
    QStringList kept, dropped;
    // Every verdict's keep and drop lists are appended in turn. The expected lists therefore fix
    // the order in which parts were settled, not just which parts.
    for (int i = 0; i < int(c.parts.size()); ++i) {
        const Runs::Verdict verdict = runs.add(session(i, c.parts[i]));
        kept += ids(verdict.keep);
        dropped += verdict.drop;
    }
    EXPECT_EQ(kept, c.kept) << c.name;
    EXPECT_EQ(dropped, c.dropped) << c.name;
    EXPECT_EQ(ids(runs.waiting()), c.waiting) << c.name;
}

const QStringList none;

// Case names contain spaces, which are not valid in test names, so each case is named by its
// index. Worked example, "a hole over 120 s": s0 ends at 55 s and s1 starts at 176 s, a gap of 121
// s. s0 is dropped, having reached only 55 of the 90 s. s1 lasts 55 s and waits.
INSTANTIATE_TEST_SUITE_P(
    Runs, RunsTable,
    ::testing::Values(
        Case{"a part of 90 s is kept at once", {{"A", 0, 90}}, {"s0"}, none, none},
        Case{"a part of 89 s waits", {{"A", 0, 89}}, none, none, {"s0"}},
        Case{"parts of one project count together, from the first start to the last end",
             {{"A", 0, 40}, {"A", 45, 85}, {"A", 90, 90}}, {"s0", "s1", "s2"}, none, none},
        Case{"parts of one unmatched document count together", {{"x", 0, 50}, {"x", 55, 95}}, {"s0", "s1"}, none,
             none},
        Case{"a hole over 120 s ends a run that did not reach the minimum",
             {{"A", 0, 55}, {"A", 176, 231}}, none, {"s0"}, {"s1"}},
        Case{"a hole of exactly 120 s does not", {{"A", 0, 55}, {"A", 175, 176}}, {"s0", "s1"}, none, none},
        Case{"a glance inside a kept run leaves no trace and the run goes on",
             {{"A", 0, 100}, {"x", 105, 130}, {"A", 135, 140}}, {"s0", "s2"}, {"s1"}, none},
        Case{"a glance inside a waiting run does not break it",
             {{"A", 0, 40}, {"B", 45, 60}, {"y", 65, 70}, {"A", 75, 90}}, {"s0", "s3"}, {"s1", "s2"}, none},
        Case{"other work of 90 s ends the run; it is a run of its own",
             {{"A", 0, 40}, {"B", 45, 135}}, {"s1"}, {"s0"}, none},
        Case{"mixed other work of 90 s ends a kept run, and each kind counts on its own",
             {{"A", 0, 100}, {"B", 105, 150}, {"C", 155, 195}}, {"s0"}, none, {"s1", "s2"}},
        Case{"the first work of an alternation holds the run; the other's turns are glances",
             {{"A", 0, 55}, {"B", 60, 115}, {"A", 120, 175}, {"B", 180, 235}}, {"s0", "s2"}, {"s1"}, {"s3"}},
        Case{"ignored work is a kind of its own", {{"-", 0, 30}, {"A", 35, 60}, {"-", 65, 95}},
             {"s0", "s2"}, {"s1"}, none},
        Case{"short work of two projects that alternate past a hole never counts",
             {{"A", 0, 30}, {"B", 35, 60}, {"A", 200, 230}}, none, {"s0", "s1"}, {"s2"}}),
    [](const ::testing::TestParamInfo<Case>& info) { return "case" + std::to_string(info.index); });

TEST(Runs, RestartGoesOnFromTheLastSettledPartAndDecidesWhatWaited)
{
    Runs runs;
    // After a restart: the last settled part, and a glance that waited.
    Runs::Verdict verdict = runs.restart(session(0, {"A", 0, 100}), {session(1, {"x", 105, 130})});
    // A glance that waited after a settled part is not decided at restart; the next part decides
    // it.
    EXPECT_TRUE(verdict.keep.isEmpty());
    EXPECT_TRUE(verdict.drop.isEmpty());
    verdict = runs.add(session(2, {"A", 135, 140}));
    EXPECT_EQ(ids(verdict.keep), QStringList{"s2"});
    EXPECT_EQ(verdict.drop, QStringList{"s1"});

    // Parts that waited apart now count together once they are matched alike.
    verdict = runs.restart(std::nullopt, {session(4, {"A", 300, 350}), session(3, {"A", 250, 290})});
    // s3 and s4 span 250 to 350 s, 100 s in all, so both are kept. They come out in start order
    // although s4 was passed first.
    EXPECT_EQ(ids(verdict.keep), QStringList({"s3", "s4"}));
    EXPECT_TRUE(runs.waiting().isEmpty());
    EXPECT_EQ(runs.lastSettled()->id, QStringLiteral("s4"));
}

} // namespace
