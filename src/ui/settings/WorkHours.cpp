#include "ui/settings/WorkHours.h"

#include <QTime>

namespace daxo::ui::WorkHours {

namespace {

constexpr int step = 30;
constexpr int day = 1440;

QList<int> every(int first, int last)
{
    QList<int> choices;
    for (int m = first; m <= last; m += step)
        choices.append(m);
    return choices;
}

} // namespace

QList<int> startChoices()
{
    return every(0, day - step);
}

QList<int> endChoices()
{
    return every(step, day);
}

QString timeLabel(int minutes, const QLocale& locale)
{
    const int hour = minutes / 60 - 24 * (minutes / day);
    const QTime time(hour, minutes % 60);
    // The C locale's short format carries seconds, which a half-hour picker
    // has no use for.
    if (locale.language() == QLocale::C)
        return time.toString(QStringLiteral("HH:mm"));
    return locale.toString(time, QLocale::ShortFormat);
}

} // namespace daxo::ui::WorkHours
