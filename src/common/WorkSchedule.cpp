/*
 * Checks a moment against a work schedule in local time, mapping Qt's Monday-first weekday numbers
 * onto the schedule's Sunday-first ones.
 */
#include "common/WorkSchedule.h"

namespace daxo {

bool isWithinWorkHours(const WorkSchedule& hours, const QDateTime& moment)
{
    if (!hours.enabled)
        return true;
    const QDateTime local = moment.toLocalTime();
    // Monday 1 becomes 2, Sunday 7 becomes 1.
    const int weekday = local.date().dayOfWeek() % 7 + 1; // Qt counts Monday 1 ... Sunday 7
    if (!hours.days.contains(weekday))
        return false;
    const int minutes = local.time().hour() * 60 + local.time().minute();
    // With 540 to 1020, 9:00 counts and 17:00 does not.
    return minutes >= hours.startMinutes && minutes < hours.endMinutes;
}

} // namespace daxo
