#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// Dates and times as the windows show them, in the user's locale and time zone.
namespace daxo::ui {

// The time only, in the short time style; HH:mm in the C locale.
QString shortTime(const QDateTime& moment, const QLocale& locale = QLocale());
// An abbreviated date (month name shortened, no weekday) and the short time.
QString abbreviatedDateTime(const QDateTime& moment, const QLocale& locale = QLocale());

} // namespace daxo::ui
