/*
 * Writes matcher outcomes onto sessions and plans how matched sessions join activity blocks.
 * apply() sets or clears the match fields. planFold() keeps only the blocks a fold changed.
 * planSettledRematch() matches rule-settled sessions again, drops their blocks and rebuilds those
 * blocks from the sessions that did not change.
 */
#include "pipeline/Processing.h"

#include "common/Clock.h"

#include <QSet>
#include <algorithm>

namespace daxo::processing {

MatchInput matchInput(const Session& session)
{
    return {session.appName, session.bundleId, session.title, session.documentPath, session.url,
            session.documentName};
}

void apply(const MatchOutcome& outcome, Session& session)
{
    // A Matched outcome that has no result clears every match field, just as an unmatched one
    // does.
    const bool matched = outcome.kind == MatchOutcome::Kind::Matched && outcome.result;
    session.folderUuid = matched ? std::optional(outcome.result->folderUuid) : std::nullopt;
    session.confidence = matched ? std::optional(outcome.result->confidence) : std::nullopt;
    session.matchedTerms = matched ? outcome.result->matchedTerms : QStringList();
    session.documentBasename = matched ? outcome.result->documentBasename : std::nullopt;
    session.basis = matched ? std::optional(outcome.result->basis) : std::nullopt;
    // An Ignored outcome clears the match fields and sets only this flag.
    session.ignored = outcome.kind == MatchOutcome::Kind::Ignored;
}

std::pair<QDateTime, QDateTime> foldWindow(const Session& session)
{
    // For example, a 10:00–10:05 session with a reach of R seconds spans from 10:00 minus R to
    // 10:05 plus R.
    return {addSeconds(session.startedAt, -foldReachSeconds), addSeconds(session.endedAt, foldReachSeconds)};
}

FoldPlan planFold(const Session& session, const QList<ActivityBlock>& around,
                  const BlockBuilder::SessionsOfBlock& sessionsOf)
{
    BlockBuilder::FoldResult folded = BlockBuilder::fold(session, around, sessionsOf);
    FoldPlan plan{{}, folded.blockId, std::move(folded.relinked)};
    // The fold changes blocks in their place and appends new ones after them.
    for (qsizetype i = 0; i < folded.blocks.size(); ++i)
        if (i >= around.size() || folded.blocks[i] != around[i])
            plan.changed.append(std::move(folded.blocks[i]));
    return plan;
}

bool lostRule(const QList<MatcherRule>& before, const QList<MatcherRule>& after)
{
    // Adding rules alone gives false, and so does an empty before list.
    return std::any_of(before.begin(), before.end(), [&](const MatcherRule& old) {
        return std::none_of(after.begin(), after.end(), [&](const MatcherRule& r) { return sameEffect(r, old); });
    });
}

namespace {

bool settledByRule(const Session& s)
{
    return s.ignored || s.basis == MatchBasis::Rule;
}

bool sameMatch(const Session& a, const Session& b)
{
    // Compares every field apply() writes, so a true result means the new match would change
    // nothing.
    return a.folderUuid == b.folderUuid && a.confidence == b.confidence && a.matchedTerms == b.matchedTerms
           && a.documentBasename == b.documentBasename && a.basis == b.basis && a.ignored == b.ignored;
}

} // namespace

SettledRematch planSettledRematch(const QList<Session>& sessions, const QList<ActivityBlock>& blocks,
                                  const Matcher& matcher)
{
    QSet<QString> uploaded;
    for (const ActivityBlock& b : blocks)
        if (b.uploadedAt)
            uploaded.insert(b.clientBlockId);

    SettledRematch plan;
    QSet<QString> changed;
    for (const Session& session : sessions) {
        // Skips sessions that no rule settled, and sessions whose block has been uploaded.
        if (!settledByRule(session) || (session.blockId && uploaded.contains(*session.blockId)))
            continue;
        Session matched = session;
        apply(matcher.match(matchInput(matched)), matched);
        if (sameMatch(matched, session))
            continue;
        changed.insert(session.id);
        // Each block is listed once, however many of its sessions changed.
        if (session.blockId && !plan.removedBlockIds.contains(*session.blockId))
            plan.removedBlockIds.append(*session.blockId);
        matched.blockId.reset();
        if (matched.folderUuid) {
            // A newly matched session goes to toFold with its match, and into sessions as a copy
            // with the match cleared.
            plan.toFold.append(matched);
            Session waiting = matched;
            apply(MatchOutcome::unattributed(), waiting);
            plan.sessions.append(waiting);
        } else {
            plan.sessions.append(matched);
        }
    }
    // Each dropped block is rebuilt by folding its unchanged sessions in list order. A block whose
    // sessions all changed rebuilds to nothing, and each kept session gets the id of the block it
    // folds into.
    for (const QString& blockId : std::as_const(plan.removedBlockIds)) {
        QList<ActivityBlock> rebuilt;
        for (const Session& session : sessions) {
            if (session.blockId != blockId || changed.contains(session.id))
                continue;
            BlockBuilder::FoldResult folded = BlockBuilder::fold(session, rebuilt);
            rebuilt = std::move(folded.blocks);
            Session kept = session;
            kept.blockId = folded.blockId;
            plan.sessions.append(kept);
        }
        plan.blocks.append(rebuilt);
    }
    return plan;
}

} // namespace daxo::processing
