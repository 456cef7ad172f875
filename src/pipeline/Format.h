#pragma once

#include <QString>

namespace daxo::Format {

// Display text of a duration: "<1m" under a minute, else whole hours and
// minutes ("45m", "1h", "1h 5m"). Seconds round to the nearest whole second
// (halves away from zero), minutes truncate. Values that are not finite
// numbers read as "<1m".
QString duration(double seconds);
// `none` for no work at all (nothing, not "<1m", in a table of days),
// duration() otherwise.
QString durationOr(double seconds, const QString& none);
// How many seconds a growing duration needs until duration() shows its next
// minute; more than 0, at most 60.
double secondsUntilNextMinute(double seconds);

} // namespace daxo::Format
