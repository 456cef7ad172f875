#pragma once

#include "pipeline/DailyHours.h"

#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace daxo::ui {

// One line of the week: a project, or the unattributed work.
struct WeekSeries {
    QString folderUuid;        // empty for the unattributed work
    QString name;
    QList<double> seconds;     // one a day
    double total = 0;
    bool isUnattributed() const { return folderUuid.isEmpty(); }
    bool operator==(const WeekSeries&) const = default;
};

// What the week view shows, as plain values.
struct WeekContent {
    QList<QDate> dates;
    QStringList dayLabels;     // "Mon 2"
    QList<WeekSeries> series;  // projects, most time first; unattributed work last
    QList<double> dayTotals;
    double total = 0;
    double matched = 0;
    double unattributed = 0;
    bool operator==(const WeekContent&) const = default;
};

WeekContent weekContent(const QList<DayHours>& days, const QLocale& locale = QLocale());

} // namespace daxo::ui
