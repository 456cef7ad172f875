#pragma once

#include "matching/Matcher.h"
#include "sessions/ActivityBlock.h"
#include "sessions/BlockBuilder.h"
#include "sessions/Session.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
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

// Whether a rule of `before` no longer settles its evidence the same way in
// `after`: what it settled must then be matched again.
bool lostRule(const QList<MatcherRule>& before, const QList<MatcherRule>& after);

// What matching the rule-settled sessions again (ignored, or matched by a
// rule) changes. A block that loses sessions is rebuilt from those it keeps;
// blocks already uploaded keep theirs, since the ledger holds their hours.
struct SettledRematch {
    QStringList removedBlockIds;
    QList<ActivityBlock> blocks;     // rebuilt in their place
    // To write with them: the sessions of rebuilt blocks, and the changed
    // ones, those now matched written unattributed until folded.
    QList<Session> sessions;
    QList<Session> toFold;           // changed sessions now matched, to fold afterwards
};

// `sessions` earliest first; `blocks` every block they may belong to.
SettledRematch planSettledRematch(const QList<Session>& sessions, const QList<ActivityBlock>& blocks,
                                  const Matcher& matcher);

} // namespace daxo::processing
