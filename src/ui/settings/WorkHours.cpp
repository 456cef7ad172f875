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
    return locale.toString(QTime(hour, minutes % 60), QLocale::ShortFormat);
}

} // namespace daxo::ui::WorkHours
