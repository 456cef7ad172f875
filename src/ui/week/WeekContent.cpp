/*
 * Folds per-day hour records into the week view's plain values in one pass over the days. Each
 * project folder gets one series in first-seen order, and the series are then stably sorted by
 * total seconds, largest first. Unattributed work is appended last, and only when it has any time.
 * Day labels, per-day totals and the matched, unattributed and overall sums are collected in the
 * same loop.
 */
#include "ui/week/WeekContent.h"

#include <QCoreApplication>
#include <QHash>
#include <algorithm>

namespace daxo::ui {

WeekContent weekContent(const QList<DayHours>& days, const QLocale& locale)
{
    WeekContent content;
    // Maps folderUuid to its index in content.series. The indices stay valid because the series
    // are sorted only after the loop.
    QHash<QString, qsizetype> position;
    WeekSeries unattributed{QString(), QCoreApplication::translate("WeekContent", "Unattributed"),
                            QList<double>(days.size(), 0), 0};
    for (qsizetype d = 0; d < days.size(); ++d) {
        const DayHours& day = days[d];
        content.dates.append(day.date);
        content.dayLabels.append(locale.toString(day.date, QStringLiteral("ddd d")));
        for (const ProjectTotal& project : day.projects) {
            auto it = position.find(project.folderUuid);
            if (it == position.end()) {
                // A project first seen on day d still gets a zeroed slot for every day, so
                // seconds[d] stays in range for all days.
                it = position.insert(project.folderUuid, content.series.size());
                content.series.append({project.folderUuid, project.name, QList<double>(days.size(), 0), 0});
            }
            WeekSeries& series = content.series[*it];
            // The latest name the vocabulary gives wins.
            series.name = project.name;
            series.seconds[d] += project.seconds;
            series.total += project.seconds;
        }
        // Assigned, not added, because each day writes only its own slot d.
        unattributed.seconds[d] = day.unattributedSeconds;
        unattributed.total += day.unattributedSeconds;
        content.dayTotals.append(day.matchedSeconds() + day.unattributedSeconds);
        content.matched += day.matchedSeconds();
        content.unattributed += day.unattributedSeconds;
    }
    // Stable, so equal totals keep first-seen order. For example, two projects at 3600 s stay in
    // the order they appeared.
    std::stable_sort(content.series.begin(), content.series.end(),
                     [](const WeekSeries& a, const WeekSeries& b) { return a.total > b.total; });
    // A week with no unattributed seconds gets no unattributed row in either the chart or the
    // table.
    if (unattributed.total > 0)
        content.series.append(std::move(unattributed));
    content.total = content.matched + content.unattributed;
    return content;
}

} // namespace daxo::ui
