#pragma once

#include "matching/Matcher.h"
#include "sessions/ActivityBlock.h"
#include "sessions/Session.h"

#include <QList>

// How a closed session becomes a matched, stored, folded one: pure steps.
namespace daxo::processing {

// The evidence of a session, as the matcher reads it.
MatchInput matchInput(const Session& session);
// Writes the match fields of a session as the outcome says; the rule that
// decided is not kept.
void apply(const MatchOutcome& outcome, Session& session);

struct FoldPlan {
    QList<ActivityBlock> changed;   // blocks to write: in practice the one merged or new block
    QString blockId;                // the block that received the session

    bool operator==(const FoldPlan&) const = default;
};

// The session (matched) folded into the recent blocks of its project and
// application; only blocks that differ from all of `recent` are to be written.
FoldPlan planFold(const Session& session, const QList<ActivityBlock>& recent);
// How far back a session may join a block: 8 h 30 min before it started.
constexpr double recentBlockSeconds = 30600;

} // namespace daxo::processing
