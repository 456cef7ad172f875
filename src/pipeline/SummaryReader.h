#pragma once

#include "matching/Matcher.h"
#include "matching/Vocabulary.h"
#include "pipeline/DailyHours.h"
#include "pipeline/Summary.h"
#include "pipeline/Timeline.h"
#include "sessions/Session.h"

#include <QDateTime>
#include <QList>
#include <optional>

namespace daxo {

class Store;

// Today's work of one account, as the panel and `daxoctl today` show it.
struct TodaySummary {
    QList<ProjectTotal> byProject;
    QList<UnattributedGroup> unattributed;
    double unattributedSeconds = 0;
    QList<TimelineStretch> timeline;

    bool operator==(const TodaySummary&) const = default;
};

// Today's summary and the last days' hours of one account, read from the
// store alone: the application's pipeline and readers beside it count alike.
// `running` is the account's session open now, as running() gives it. Each
// read throws what the store throws.
namespace summaryReader {

// A running matched session counts in the totals from this length on.
constexpr double runningCountsAfterSeconds = 60;

// The open session counted to now: matched as the matcher matches it, and
// the account's.
std::optional<Session> running(std::optional<Session> open, const QDateTime& now, const Matcher& matcher,
                               const Account& account);

TodaySummary today(Store& store, const Account& account, const QDateTime& now,
                   const std::optional<Session>& running, const Vocabulary& vocabulary);

// The `count` days ending with now's, as daily::hours counts them.
QList<DayHours> days(Store& store, const Account& account, const QDateTime& now, int count,
                     const std::optional<Session>& running, const Vocabulary& vocabulary);

} // namespace summaryReader

} // namespace daxo
