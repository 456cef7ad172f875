#include "pipeline/Format.h"

#include <algorithm>
#include <cmath>

namespace daxo::Format {

namespace {

// Whole numbers as plain digits, however large, without grouping.
QString whole(double value)
{
    return QString::number(value, 'f', 0);
}

} // namespace

QString duration(double seconds)
{
    if (!std::isfinite(seconds))
        return QStringLiteral("<1m");
    // Computed in floating point so that no finite input can overflow.
    const double minutes = std::trunc(std::round(seconds) / 60);
    if (minutes < 1)
        return QStringLiteral("<1m");
    if (minutes < 60)
        return whole(minutes) + QLatin1Char('m');
    const double hours = std::floor(minutes / 60);
    const double rest = minutes - hours * 60;
    if (rest == 0)
        return whole(hours) + QLatin1Char('h');
    return whole(hours) + QLatin1String("h ") + whole(rest) + QLatin1Char('m');
}

QString durationOr(double seconds, const QString& none)
{
    return seconds > 0 ? duration(seconds) : none;
}

double secondsUntilNextMinute(double seconds)
{
    // duration() shows minute m from m * 60 - 0.5 seconds on (rounding first).
    return 60 - std::fmod(std::max(seconds, 0.0) + 0.5, 60.0);
}

} // namespace daxo::Format
