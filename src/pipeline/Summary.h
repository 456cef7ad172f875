#pragma once

#include "matching/Matcher.h"
#include "matching/MatcherRule.h"
#include "matching/Vocabulary.h"
#include "sessions/ActivityBlock.h"
#include "sessions/Session.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace daxo {

// One project's time today.
struct ProjectTotal {
    QString folderUuid;
    QString name;          // "Project" when the vocabulary does not know it
    double seconds = 0;
    QStringList apps;      // first appearance first

    bool operator==(const ProjectTotal&) const = default;
};

// Today's unmatched sessions of one application and one document or site.
struct UnattributedGroup {
    QString key;           // appName "|" detail
    QString appName;
    std::optional<QString> bundleId;
    std::optional<QString> detail;
    double seconds = 0;
    QStringList sessionIds;   // earliest first
    MatchInput sample;        // the first session's evidence; assign derives its rule from it

    bool operator==(const UnattributedGroup&) const = default;
};

// Today's summary and the rules made from unmatched work: pure functions.
namespace summary {

// The project's name in the vocabulary, else "Project".
QString projectName(const Vocabulary& vocabulary, const QString& folderUuid);

// The file name a document path names, percent-decoded and without "file://";
// empty when it names none.
QString documentName(const QString& path);

// The group of an unmatched session: its application, "|", and its
// document's name, else its site.
QString groupKey(const Session& session);

// Totals of the blocks' time between dayStart and now, most time first;
// names from the vocabulary. A block across midnight counts for its part of
// the day, and a second two blocks claim counts once, for the earlier.
QList<ProjectTotal> projectTotals(QList<ActivityBlock> blocks, const QDateTime& dayStart, const QDateTime& now,
                                  const Vocabulary& vocabulary);
// Sessions (earliest first) grouped by application and document or site,
// most time first, equal times in order of first appearance.
QList<UnattributedGroup> unattributedGroups(const QList<Session>& sessions);
double totalSeconds(const QList<UnattributedGroup>& groups);

// The rule assign makes for the evidence: its document, else its site,
// else its application.
std::pair<MatcherRule::Kind, QString> ruleFor(const MatchInput& input);

} // namespace summary

} // namespace daxo
