/*
 * Builds today's project totals and unmatched-work groups, and derives the rule that an assignment
 * makes. Sessions are grouped by application plus a detail: the document's name, taken from its
 * path or else its title, or otherwise the site of its address, cached per address within one
 * call. projectTotals sorts blocks by start and clips each one to time not yet counted, so
 * overlapping blocks never count twice. Both listings sort by seconds with a stable sort, so equal
 * times keep their order of first appearance.
 */
#include "pipeline/Summary.h"

#include "common/Clock.h"
#include "common/Url.h"
#include "matching/Characters.h"
#include "matching/Paths.h"
#include "pipeline/Processing.h"
#include "sessions/BlockBuilder.h"

#include <QCoreApplication>
#include <QHash>
#include <algorithm>

namespace daxo::summary {

namespace {

// The document's name: of its path, else as the title shows it.
std::optional<QString> documentOf(const std::optional<QString>& path, const std::optional<QString>& titleName)
{
    // A path whose last component comes out empty falls through to the title.
    if (path && !path->isEmpty()) {
        const QString name = documentName(*path);
        if (!name.isEmpty())
            return name;
    }
    if (titleName && !titleName->isEmpty())
        return titleName;
    return std::nullopt;
}

// Sites are remembered by address: a day's sessions visit few pages, and
// parsing an address costs far more than looking it up.
std::optional<QString> detailOf(const Session& session, QHash<QString, std::optional<QString>>& sites)
{
    // A document outranks the address; a session with neither gets no detail.
    if (auto document = documentOf(session.documentPath, session.documentName))
        return document;
    if (!session.url)
        return std::nullopt;
    auto site = sites.constFind(*session.url);
    // Absent results are cached too, so an address with no site is not parsed again.
    if (site == sites.cend())
        site = sites.insert(*session.url, url::site(*session.url));
    return *site;
}

QString keyOf(const Session& session, const std::optional<QString>& detail)
{
    // With no detail, the key ends in the bar, such as "Editor|".
    return session.appName + QLatin1Char('|') + detail.value_or(QString());
}

} // namespace

QString projectName(const Vocabulary& vocabulary, const QString& folderUuid)
{
    return vocabulary.projectName(folderUuid).value_or(QCoreApplication::translate("Summary", "Project"));
}

QString documentName(const QString& path)
{
    return paths::lastComponent(paths::normalizedDocumentPath(path));
}

QString groupKey(const Session& session)
{
    // A fresh cache on each call; nothing is shared between calls.
    QHash<QString, std::optional<QString>> sites;
    return keyOf(session, detailOf(session, sites));
}

QList<ProjectTotal> projectTotals(QList<ActivityBlock> blocks, const QDateTime& dayStart, const QDateTime& now,
                                  const Vocabulary& vocabulary)
{
    // Sorting by start lets countedUntil clip each block against the time already counted.
    BlockBuilder::sortByStart(blocks);
    QList<ProjectTotal> totals;
    QHash<QString, qsizetype> position;
    QDateTime countedUntil = dayStart;
    for (const ActivityBlock& block : blocks) {
        // For blocks at 9:00–10:00 and 9:30–10:30, the second counts only from 10:00, for 30
        // minutes.
        const QDateTime from = std::max(block.startedAt, countedUntil);
        const QDateTime to = std::min(block.endedAt, now);
        if (to <= from)
            continue;
        // to is always greater than from, and from is at least countedUntil, so this only moves
        // forward.
        countedUntil = to;
        auto it = position.find(block.folderUuid);
        if (it == position.end()) {
            // The index into totals, so each project collects its seconds in one entry, in order
            // of first appearance.
            it = position.insert(block.folderUuid, totals.size());
            totals.append({block.folderUuid, projectName(vocabulary, block.folderUuid), 0, {}});
        }
        ProjectTotal& total = totals[*it];
        total.seconds += secondsBetween(from, to);
        if (!total.apps.contains(block.appName))
            total.apps.append(block.appName);
    }
    std::stable_sort(totals.begin(), totals.end(),
                     [](const ProjectTotal& a, const ProjectTotal& b) { return a.seconds > b.seconds; });
    return totals;
}

QList<UnattributedGroup> unattributedGroups(const QList<Session>& sessions)
{
    QList<UnattributedGroup> groups;
    QHash<QString, qsizetype> position;
    QHash<QString, std::optional<QString>> sites;
    for (const Session& session : sessions) {
        const std::optional<QString> detail = detailOf(session, sites);
        const QString key = keyOf(session, detail);
        auto it = position.find(key);
        if (it == position.end()) {
            it = position.insert(key, groups.size());
            // Only the group's first session supplies the evidence stored in sample.
            groups.append({key, session.appName, session.bundleId, detail, 0, {}, processing::matchInput(session)});
        }
        UnattributedGroup& group = groups[*it];
        // The whole session counts, without clipping to the day.
        group.seconds += secondsBetween(session.startedAt, session.endedAt);
        group.sessionIds.append(session.id);
    }
    std::stable_sort(groups.begin(), groups.end(),
                     [](const UnattributedGroup& a, const UnattributedGroup& b) { return a.seconds > b.seconds; });
    return groups;
}

double totalSeconds(const QList<UnattributedGroup>& groups)
{
    double sum = 0;
    for (const UnattributedGroup& g : groups)
        sum += g.seconds;
    return sum;
}

std::pair<MatcherRule::Kind, QString> ruleFor(const MatchInput& input)
{
    // Documents and applications are lowered; the host is used as input gives it.
    if (const auto document = documentOf(input.documentPath, input.documentName))
        return {MatcherRule::Kind::Document, characters::lowered(*document)};
    if (const auto host = input.host())
        return {MatcherRule::Kind::Domain, *host};
    return {MatcherRule::Kind::App, characters::lowered(input.appName)};
}

} // namespace daxo::summary
