#pragma once

#include "matching/Vocabulary.h"
#include "pipeline/Summary.h"
#include "sessions/ActivityBlock.h"
#include "sessions/Session.h"

#include <QDate>
#include <QDateTime>
#include <QList>

namespace daxo {

// One day's hours: matched time per project from its blocks, and the time of
// its unmatched sessions.
struct DayHours {
    QDate date;                        // local
    QList<ProjectTotal> projects;      // most time first
    double unattributedSeconds = 0;

    double matchedSeconds() const;
    bool operator==(const DayHours&) const = default;
};

// Hours of the last days, day by day: pure functions.
namespace daily {

// The most days a report covers: the computer keeps no more.
constexpr int maxDays = 14;

// No session lasts longer: idleness ends one within the hour.
constexpr double longestSessionSeconds = 86400;

// Local midnight starting the first of the `count` days that end with now's.
QDateTime firstDayStart(const QDateTime& now, int count);

// The `count` days ending with now's, earliest first, each cut at local
// midnight and the last at now. Blocks count as today's summary counts them
// (a second two blocks claim counts once); sessions should be the unmatched,
// not ignored ones, each counted for its part of each day.
QList<DayHours> hours(const QList<ActivityBlock>& blocks, const QList<Session>& unattributed, const QDateTime& now,
                      int count, const Vocabulary& vocabulary);

} // namespace daily

} // namespace daxo
