/*
 * Turns the day's session spans and the running one into timeline stretches. Each span is clipped
 * to the range from dayStart to now, and ignored or empty spans are skipped. A span joins the
 * previous stretch when both have the same project and the gap is at most joinSeconds.
 */
#include "pipeline/Timeline.h"

#include "common/Clock.h"
#include "pipeline/Summary.h"

#include <algorithm>

namespace daxo::timeline {

QList<TimelineStretch> stretches(const QList<SessionSpan>& sessions, const std::optional<SessionSpan>& running,
                                 const QDateTime& dayStart, const QDateTime& now, const Vocabulary& vocabulary)
{
    QList<TimelineStretch> day;
    const auto add = [&](const SessionSpan& s) {
        const QDateTime start = std::max(s.startedAt, dayStart);
        const QDateTime end = std::min(s.endedAt, now);
        if (s.ignored || end <= start)
            return;
        // Two absent folders compare equal, so unattributed sessions join as well.
        if (!day.isEmpty() && day.last().folderUuid == s.folderUuid
            && secondsBetween(day.last().end, start) <= joinSeconds) {
            // max keeps the stretch from shrinking when a span ends inside it.
            day.last().end = std::max(day.last().end, end);
            return;
        }
        const QString name = s.folderUuid ? summary::projectName(vocabulary, *s.folderUuid) : QString();
        day.append({start, end, s.folderUuid, name});
    };
    for (const SessionSpan& s : sessions)
        add(s);
    if (running)
        add(*running);
    return day;
}

} // namespace daxo::timeline
