#pragma once

#include "matching/Matcher.h"
#include "sessions/ActivityBlock.h"
#include "sessions/BlockBuilder.h"
#include "sessions/Session.h"

#include <QDateTime>
#include <QList>
#include <utility>

// How a closed session becomes a matched, stored, folded one: pure steps.
namespace daxo::processing {

// The evidence of a session, as the matcher reads it.
MatchInput matchInput(const Session& session);
// Writes the match fields of a session as the outcome says; the rule that
// decided is not kept.
void apply(const MatchOutcome& outcome, Session& session);

struct FoldPlan {
    QList<ActivityBlock> changed;   // blocks to write: the merged or new block, and any cut around it
    QString blockId;                // the block that received the session
    QList<Session> relinked;        // sessions now in the second part of a cut block

    bool operator==(const FoldPlan&) const = default;
};

// How far from a session blocks take part in its fold: a block further than
// the merge gap neither takes it nor stands between it and one that may.
constexpr double foldReachSeconds = BlockBuilder::kMaxGapSeconds;
std::pair<QDateTime, QDateTime> foldWindow(const Session& session);

// The session (matched) folded into the blocks of its fold window; only
// blocks that differ from all of `around` are to be written.
FoldPlan planFold(const Session& session, const QList<ActivityBlock>& around,
                  const BlockBuilder::SessionsOfBlock& sessionsOf = {});

} // namespace daxo::processing
