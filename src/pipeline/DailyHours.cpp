#include "pipeline/DailyHours.h"

#include "common/Clock.h"

#include <algorithm>

namespace daxo {

double DayHours::matchedSeconds() const
{
    double sum = 0;
    for (const ProjectTotal& p : projects)
        sum += p.seconds;
    return sum;
}

namespace daily {

namespace {

QDate today(const QDateTime& now) { return now.toLocalTime().date(); }

// In UTC, like every stored time: comparing with a local time asks the C
// library for the time zone each time.
QDateTime startOf(const QDate& date) { return date.startOfDay().toUTC(); }

} // namespace

QDateTime firstDayStart(const QDateTime& now, int count)
{
    return startOf(today(now).addDays(1 - std::max(count, 1)));
}

QList<DayHours> hours(const QList<ActivityBlock>& blocks, const QList<Session>& unattributed, const QDateTime& now,
                      int count, const Vocabulary& vocabulary)
{
    QList<DayHours> days;
    const QDate last = today(now);
    for (QDate date = last.addDays(1 - std::max(count, 1)); date <= last; date = date.addDays(1)) {
        const QDateTime from = startOf(date);
        const QDateTime to = std::min(startOf(date.addDays(1)), now);
        DayHours day{date, summary::projectTotals(blocks, from, to, vocabulary), 0};
        for (const Session& s : unattributed) {
            const QDateTime start = std::max(s.startedAt, from);
            const QDateTime end = std::min(s.endedAt, to);
            if (start < end)
                day.unattributedSeconds += secondsBetween(start, end);
        }
        days.append(std::move(day));
    }
    return days;
}

} // namespace daily

} // namespace daxo
