#pragma once

#include "sessions/ActivityBlock.h"
#include "sessions/Session.h"

#include <QList>
#include <functional>

namespace daxo {

// Folds matched sessions into activity blocks: one project, one application,
// gaps of at most half an hour, at most eight hours a block, and no two
// blocks sharing a moment, so that no hour is counted twice.
namespace BlockBuilder {

constexpr double kMaxGapSeconds = 1800;
constexpr double kMaxSpanSeconds = 28800;
constexpr int kMaxTerms = 10;

struct FoldResult {
    QList<ActivityBlock> blocks;   // the input with the changed blocks replaced and new ones appended
    QString blockId;               // the block that received the session
    // Sessions of a block that was cut in two, now in its second part.
    QList<Session> relinked;

    bool operator==(const FoldResult&) const = default;
};

// The stored sessions of a block, earliest first; a block cut around time
// another block takes is rebuilt from them.
using SessionsOfBlock = std::function<QList<Session>(const ActivityBlock&)>;

// The session must be matched (folderUuid and confidence present). `blocks`
// holds every block of any project and application near the session (the
// pipeline passes those within the merge gap of it), in ascending order of
// start. The session joins the latest block of its project and application
// when close enough and when the grown block would cover no other block's
// time; otherwise it starts a new block. A block whose span the session
// falls into is cut around it; without `sessionsOf`, or when it gives no
// sessions, the cut block is shortened by the session's time alone.
FoldResult fold(const Session& session, QList<ActivityBlock> blocks, const SessionsOfBlock& sessionsOf = {});

// Ascending order of start, blocks that start together keeping their order;
// a list already in that order is left as it is, not even detached.
void sortByStart(QList<ActivityBlock>& blocks);

// The blocks grouped into stretches of work: blocks of one project,
// application and account, each starting no more than the merge gap after the previous
// one ended. Stretches and their blocks in ascending order of start.
QList<QList<ActivityBlock>> stretches(QList<ActivityBlock> blocks);
// The seconds of a stretch: its blocks' lengths added up.
double stretchSeconds(const QList<ActivityBlock>& stretch);

} // namespace BlockBuilder

} // namespace daxo
