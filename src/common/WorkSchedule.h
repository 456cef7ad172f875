#pragma once

#include <QDateTime>
#include <QSet>

namespace daxo {

// The days and times of work, in local time. Days use weekday numbers
// 1 Sunday, 2 Monday ... 7 Saturday; a time is minutes after midnight, the
// end excluded, with no wrap past midnight.
struct WorkSchedule {
    bool enabled = false;
    QSet<int> days;
    int startMinutes = 0;
    int endMinutes = 0;

    bool operator==(const WorkSchedule&) const = default;
};

// Whether the moment falls within the work hours (always, when they are off).
bool isWithinWorkHours(const WorkSchedule& hours, const QDateTime& moment);

} // namespace daxo
