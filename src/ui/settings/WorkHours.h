#pragma once

#include <QList>
#include <QLocale>
#include <QString>

// The choices of the work-hours pickers, in minutes after midnight.
namespace daxo::ui::WorkHours {

// Every half hour from 00:00 to 23:30.
QList<int> startChoices();
// Every half hour from 00:30 to midnight at the end of the day (1440).
QList<int> endChoices();
// The clock time in the locale's short time format, HH:mm in the C locale;
// 0 and 1440 both read as midnight.
QString timeLabel(int minutes, const QLocale& locale = QLocale());

} // namespace daxo::ui::WorkHours
