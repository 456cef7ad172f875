// The week view over a replayed week whose hours were worked out by hand.
#include "pipeline/ReplayedWeek.h"

#include "ui/week/WeekChart.h"
#include "ui/week/WeekWindow.h"

#include <QTableWidget>
#include <gtest/gtest.h>

using namespace daxo;
using namespace daxo::test;
using namespace daxo::ui;

namespace {

// Every row of the table as its cells read.
QList<QStringList> cells(const QTableWidget& table)
{
    // A cell with no item reads "?", so an expected "" proves that an item exists and its text is
    // empty.
    QList<QStringList> rows;
    for (int r = 0; r < table.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < table.columnCount(); ++c)
            row.append(table.item(r, c) ? table.item(r, c)->text() : QStringLiteral("?"));
        rows.append(row);
    }
    return rows;
}

// Each column's header item is dereferenced, so every column must have one set.
QStringList headings(const QTableWidget& table)
{
    QStringList all;
    for (int c = 0; c < table.columnCount(); ++c)
        all.append(table.horizontalHeaderItem(c)->text());
    return all;
}

// What the chart names along a line, each change once.
QStringList along(const WeekChart& chart, QPoint from, QPoint step, int count)
{
    QStringList names;
    // Walks `count` points from `from`, adding `step` each time. Points with no name are skipped,
    // and a name equal to the last one kept is not added again, so a run of pixels over one
    // stretch gives one entry, in the order first met.
    for (int i = 0; i < count; ++i, from += step)
        if (const auto name = chart.describe(from); name && (names.isEmpty() || names.last() != *name))
            names.append(*name);
    return names;
}

class WeekWindowTest : public ::testing::Test {
protected:
    // Headings such as "Mon 2" follow the default locale, so each test runs under English (United
    // Kingdom), and the destructor restores the C locale for later tests.
    WeekWindowTest() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    ~WeekWindowTest() override { QLocale::setDefault(QLocale::c()); }
};

} // namespace

TEST_F(WeekWindowTest, TheTableShowsTheReplayedDaysWithTotals)
{
    ReplayedWeek week;
    WeekWindow window(*week.pipeline);
    // Hartley 3600 + 1800 + 1800 + 1800 s, Elm 7200 s, unattributed 1800 + 600 + 600 s.
    EXPECT_EQ(headings(window.table()),
              (QStringList{"Project", "Mon 2", "Tue 3", "Wed 4", "Thu 5", "Fri 6", "Sat 7", "Sun 8", "Total"}));
    // Rows are Hartley, elmName, Unattributed and then Total. Monday's total, 3600 + 1800 = 5400
    // s, reads "1h 30m", and 9000 + 7200 + 3000 = 19200 s gives the corner "5h 20m"; a day with no
    // work is an empty cell, not "0m".
    EXPECT_EQ(cells(window.table()), (QList<QStringList>{
                                         {"Hartley Residence", "1h", "", "", "30m", "30m", "", "30m", "2h 30m"},
                                         {elmName, "", "2h", "", "", "", "", "", "2h"},
                                         {"Unattributed", "30m", "", "", "", "10m", "10m", "", "50m"},
                                         {"Total", "1h 30m", "2h", "", "30m", "40m", "10m", "30m", "5h 20m"},
                                     }));
    // The figures themselves, unrounded.
    const WeekContent& content = window.content();
    // The series keep the table's row order, so index 0 is Hartley, 1 is Elm and 2 is
    // unattributed, compared day by day in exact seconds.
    ASSERT_EQ(content.series.size(), 3);
    for (qsizetype d = 0; d < expectedWeek.size(); ++d) {
        EXPECT_EQ(content.dates[d], expectedWeek[d].date);
        EXPECT_EQ(content.series[0].seconds[d], expectedWeek[d].hartley) << d;
        EXPECT_EQ(content.series[1].seconds[d], expectedWeek[d].elm) << d;
        EXPECT_EQ(content.series[2].seconds[d], expectedWeek[d].unattributed) << d;
    }
    EXPECT_EQ(content.total, 19200);

    // Fourteen days: seven empty ones first, the same totals.
    window.setDays(14);
    // Fourteen day columns plus Project and Total make 16, and the first day is Mon 23, one week
    // before Mon 2.
    EXPECT_EQ(window.table().columnCount(), 16);
    EXPECT_EQ(headings(window.table()).value(1), QStringLiteral("Mon 23"));
    // Row 3 is the Total row; mid(1) drops its label, leaving seven empty days, the same seven
    // totals and 5h 20m.
    EXPECT_EQ(cells(window.table()).value(3).mid(1),
              (QStringList{"", "", "", "", "", "", "", "1h 30m", "2h", "", "30m", "40m", "10m", "30m", "5h 20m"}));

    // Work goes on: Sunday's drawing half an hour longer.
    window.setDays(7);
    week.work(QStringLiteral("LibreOffice Draw"), QStringLiteral("plan.odg"), QStringLiteral("/home/ann/Hartley/plan.odg"),
              std::nullopt, 1800);
    week.pipeline->refresh();
    // Columns 7 and 8 are Sun 8 and Total. The 1800 s added in the Hartley folder gives 1800 +
    // 1800 = 3600 s, "1h", and a row total of 9000 + 1800 = 10800 s, "3h", read without rebuilding
    // the window.
    EXPECT_EQ(cells(window.table()).value(0).mid(7), (QStringList{"1h", "3h"}));
}

TEST_F(WeekWindowTest, TheChartStacksEachDaysWorkAndNamesTheStretchUnderThePointer)
{
    ReplayedWeek week;
    WeekWindow window(*week.pipeline);
    // The window is sized and shown so the chart has real geometry; describe() works on pixel
    // positions.
    window.resize(WeekWindow::size);
    window.show();
    const WeekChart& chart = window.chart();
    // The probes below use y = height − 22, just above the base that the scale check takes as
    // height − 20.
    ASSERT_GT(chart.height(), 100);

    // Just above the axis, left to right: the lowest stretch of each day with work.
    EXPECT_EQ(along(chart, {0, chart.height() - 22}, {1, 0}, chart.width()),
              (QStringList{"Mon 2 · Hartley Residence · 1h", "Tue 3 · " + elmName + " · 2h",
                           "Thu 5 · Hartley Residence · 30m", "Fri 6 · Hartley Residence · 30m",
                           "Sat 7 · Unattributed · 10m", "Sun 8 · Hartley Residence · 30m"}));

    // Up through Monday's bar: Hartley's hour below the unattributed half
    // hour, twice as tall, on a scale of two hours (Tuesday's).
    const auto firstX = [&](const QString& day) {
        // Returns the first x on the probe row whose name starts with the day, stepped 2 pixels
        // inward so the column lies inside the bar; −1 when that day has no bar.
        for (int x = 0; x < chart.width(); ++x)
            if (chart.describe({x, chart.height() - 22}).value_or(QString()).startsWith(day))
                return x + 2;
        return -1;
    };
    const int mondayX = firstX("Mon");
    QMap<QString, int> heights;
    int top = chart.height();
    // Scans bottom to top, counting the pixel rows of each name; since y only decreases, `top`
    // ends at the highest named pixel.
    for (int y = chart.height() - 1; y >= 0; --y)
        if (const auto name = chart.describe({mondayX, y})) {
            ++heights[*name];
            top = y;
        }
    // QMap keeps its keys sorted, so this order is alphabetical, not bottom to top.
    EXPECT_EQ(heights.keys(), (QStringList{"Mon 2 · Hartley Residence · 1h", "Mon 2 · Unattributed · 30m"}));
    const int hour = heights.value("Mon 2 · Hartley Residence · 1h");
    EXPECT_NEAR(heights.value("Mon 2 · Unattributed · 30m"), hour / 2.0, 2);
    int tuesdayTop = chart.height();
    for (int y = chart.height() - 1; y >= 0; --y)
        if (chart.describe({firstX("Tue"), y}))
            tuesdayTop = y;
    // Tuesday's 2 h is the tallest day and sets the scale, so its bar from base to top should be
    // about twice Monday's hour. Its top also lies above Monday's 1 h 30 m stack.
    EXPECT_NEAR(chart.height() - 20 - tuesdayTop, 2 * hour, 3);
    EXPECT_LT(tuesdayTop, top);
}
