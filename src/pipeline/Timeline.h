#pragma once

#include "matching/Vocabulary.h"
#include "sessions/SessionSpan.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace daxo {

// A stretch of the day's timeline: work on one project, or unattributed work.
struct TimelineStretch {
    QDateTime start;
    QDateTime end;
    std::optional<QString> folderUuid;   // absent: unattributed
    QString name;                        // the project's name, or empty

    bool operator==(const TimelineStretch&) const = default;
};

namespace timeline {

// Sessions closer than this, of one project or both unattributed, draw as
// one stretch: the samples' own rhythm leaves a few seconds between them.
constexpr double joinSeconds = 30;

// The day's stretches from dayStart to now, earliest first: the sessions
// (earliest first; ignored ones left out) and the running one; gaps stay gaps.
QList<TimelineStretch> stretches(const QList<SessionSpan>& sessions, const std::optional<SessionSpan>& running,
                                 const QDateTime& dayStart, const QDateTime& now, const Vocabulary& vocabulary);

} // namespace timeline

} // namespace daxo
