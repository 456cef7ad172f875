#include "pipeline/Processing.h"

#include "common/Clock.h"

#include <algorithm>

namespace daxo::processing {

MatchInput matchInput(const Session& session)
{
    return {session.appName, session.bundleId, session.title, session.documentPath, session.url,
            session.documentName};
}

void apply(const MatchOutcome& outcome, Session& session)
{
    const bool matched = outcome.kind == MatchOutcome::Kind::Matched && outcome.result;
    session.folderUuid = matched ? std::optional(outcome.result->folderUuid) : std::nullopt;
    session.confidence = matched ? std::optional(outcome.result->confidence) : std::nullopt;
    session.matchedTerms = matched ? outcome.result->matchedTerms : QStringList();
    session.documentBasename = matched ? outcome.result->documentBasename : std::nullopt;
    session.basis = matched ? std::optional(outcome.result->basis) : std::nullopt;
    session.ignored = outcome.kind == MatchOutcome::Kind::Ignored;
}

std::pair<QDateTime, QDateTime> foldWindow(const Session& session)
{
    return {addSeconds(session.startedAt, -foldReachSeconds), addSeconds(session.endedAt, foldReachSeconds)};
}

FoldPlan planFold(const Session& session, const QList<ActivityBlock>& around,
                  const BlockBuilder::SessionsOfBlock& sessionsOf)
{
    BlockBuilder::FoldResult folded = BlockBuilder::fold(session, around, sessionsOf);
    FoldPlan plan{{}, folded.blockId, std::move(folded.relinked)};
    for (ActivityBlock& block : folded.blocks)
        if (std::find(around.begin(), around.end(), block) == around.end())
            plan.changed.append(std::move(block));
    return plan;
}

} // namespace daxo::processing
