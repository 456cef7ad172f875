// Hours of the last days from a replayed week whose figures were worked out
// by hand: as the pipeline gives them to the week view, and as daxoctl report
// prints them for scripts.
#include "ReplayedWeek.h"
#include "support/Daxoctl.h"

#include "common/Iso.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace daxo;
using namespace daxo::test;

namespace {

// A project with no row on a day counts as 0 s, so a day without its work meets an expectation of
// 0.
double projectSeconds(const DayHours& day, const QString& folder)
{
    for (const ProjectTotal& p : day.projects)
        if (p.folderUuid == folder)
            return p.seconds;
    return 0;
}

// matchedSeconds must equal Hartley plus Elm, so time from any other project on a day would fail
// the check.
void expectDays(const QList<DayHours>& days, const QList<ExpectedDay>& expected)
{
    // Asserted first, so the loop never indexes past either list.
    ASSERT_EQ(days.size(), expected.size());
    for (qsizetype i = 0; i < days.size(); ++i) {
        const QString date = expected[i].date.toString(Qt::ISODate);
        EXPECT_EQ(days[i].date, expected[i].date) << i;
        EXPECT_EQ(projectSeconds(days[i], hartley), expected[i].hartley) << date.toStdString();
        EXPECT_EQ(projectSeconds(days[i], elm), expected[i].elm) << date.toStdString();
        EXPECT_EQ(days[i].unattributedSeconds, expected[i].unattributed) << date.toStdString();
        EXPECT_EQ(days[i].matchedSeconds(), expected[i].hartley + expected[i].elm) << date.toStdString();
    }
}

} // namespace

// hoursByDay(n) gives n days ending today, oldest first, and the last of them equals the panel's
// totals.
TEST(Week, EachDayCountsItsOwnPartOfTheWorkAndTodayTheRunningSession)
{
    ReplayedWeek week;
    ASSERT_EQ(week.clock.now(), ReplayedWeek::lookedAt());
    const auto seven = week.pipeline->hoursByDay(7);
    // Checked before dereferencing; the result is tested as a boolean.
    ASSERT_TRUE(seven);
    expectDays(*seven, expectedWeek);
    ASSERT_FALSE(seven->isEmpty());
    EXPECT_EQ(seven->last().projects.value(0).name, QStringLiteral("Hartley Residence"));
    EXPECT_EQ((*seven)[1].projects.value(0).name, elmName);
    // Today's figures are the panel's.
    EXPECT_EQ(seven->last().projects, week.pipeline->todayByProject());

    // Fourteen days: a week with nothing before this one.
    const auto fourteen = week.pipeline->hoursByDay(14);
    ASSERT_TRUE(fourteen);
    QList<ExpectedDay> expected;
    // The seven days before the replayed week, oldest first, carry only a date; their other
    // figures stay at their defaults, for days with nothing.
    for (int i = 7; i > 0; --i)
        expected.append({expectedWeek.first().date.addDays(-i)});
    expected.append(expectedWeek);
    expectDays(*fourteen, expected);

    const auto one = week.pipeline->hoursByDay(1);
    ASSERT_TRUE(one);
    expectDays(*one, {expectedWeek.last()});
}

TEST(Week, ReportPrintsOneRowPerDayAndProjectForScripts)
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("activity.sqlite"));
    {
        // The inner scope destroys the replayed week before daxoctl opens the same database file.
        ReplayedWeek week(db);
        // Closed, so that the database holds Sunday's half hour too.
        week.pipeline->handle(SamplerStatus::appNotTracked(QStringLiteral("Terminal")));
    }
    // --now pins the report's today to the replay's moment, so the dates below are the replayed
    // week's.
    const QStringList common = {"--db", db, "--now", iso::format(ReplayedWeek::lookedAt())};

    const DaxoctlRun csv = daxoctl(QStringList{"report", "--csv"} + common);
    ASSERT_EQ(csv.exitCode, 0) << csv.err.toStdString();
    // One row per day and project; unattributed time has an empty project and folder, and a day
    // with no work has no row. A name containing a comma and quotes is quoted, with each inner
    // quote doubled.
    EXPECT_EQ(csv.lines(), (QStringList{
                               "date,project,folderUuid,seconds",
                               "2026-03-02,Hartley Residence,F-HARTLEY,3600",
                               "2026-03-02,,,1800",
                               "2026-03-03,\"Elm Court, \"\"B\"\"\",F-ELM,7200",
                               "2026-03-05,Hartley Residence,F-HARTLEY,1800",
                               "2026-03-06,Hartley Residence,F-HARTLEY,1800",
                               "2026-03-06,,,600",
                               "2026-03-07,,,600",
                               "2026-03-08,Hartley Residence,F-HARTLEY,1800",
                           }));

    // --days 2 covers 03-07 and 03-08, and from and to are both inclusive.
    const DaxoctlRun json = daxoctl(QStringList{"report", "--json", "--days", "2"} + common);
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    const QJsonObject report = QJsonDocument::fromJson(json.out.toUtf8()).object();
    EXPECT_EQ(report["from"].toString(), "2026-03-07");
    EXPECT_EQ(report["to"].toString(), "2026-03-08");
    const QJsonArray expectedRows{
        QJsonObject{{"date", "2026-03-07"}, {"project", ""}, {"folderUuid", ""}, {"seconds", 600}},
        QJsonObject{{"date", "2026-03-08"}, {"project", "Hartley Residence"}, {"folderUuid", "F-HARTLEY"}, {"seconds", 1800}}};
    // Compared as compact JSON text, so a failure prints both sets of rows.
    EXPECT_EQ(QJsonDocument(report["rows"].toArray()).toJson(QJsonDocument::Compact).toStdString(),
              QJsonDocument(expectedRows).toJson(QJsonDocument::Compact).toStdString());

    const DaxoctlRun text = daxoctl(QStringList{"report", "--days", "1"} + common);
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    EXPECT_EQ(text.lines(), (QStringList{"2026-03-08 Sun        30m", "  Hartley Residence   30m",
                                         "Total                 30m"}));
    // A day without work is a dash, not "<1m".
    const DaxoctlRun days = daxoctl(QStringList{"report", "--days", "5"} + common);
    ASSERT_EQ(days.exitCode, 0) << days.err.toStdString();
    // Friday's 40m is Hartley's 1800 s plus 600 s unattributed. Wednesday has no CSV row, so it
    // shows a dash.
    EXPECT_EQ(days.lines().mid(0, 6), (QStringList{"2026-03-04 Wed        -", "2026-03-05 Thu        30m",
                                                   "  Hartley Residence   30m", "2026-03-06 Fri        40m",
                                                   "  Hartley Residence   30m", "  Unattributed        10m"}));

    // --days 0 and 15 are refused, while 1, 2 and 5 are accepted above. Asking for CSV and JSON
    // together is refused as well; each refusal exits with 2 and a message.
    for (const QStringList& bad : {QStringList{"--days", "0"}, QStringList{"--days", "15"}, QStringList{"--days", "x"},
                                   QStringList{"--csv", "--json"}}) {
        const DaxoctlRun run = daxoctl(QStringList{"report"} + bad + common);
        EXPECT_EQ(run.exitCode, 2) << bad.join(u' ').toStdString();
        EXPECT_FALSE(run.err.isEmpty());
    }
}
