#pragma once

#include "sessions/ActivityBlock.h"
#include "sessions/Session.h"

#include <QList>

namespace daxo {

// Folds matched sessions into activity blocks: one project, one application,
// gaps of at most half an hour, at most eight hours a block.
namespace BlockBuilder {

constexpr double kMaxGapSeconds = 1800;
constexpr double kMaxSpanSeconds = 28800;
constexpr int kMaxTerms = 10;

struct FoldResult {
    QList<ActivityBlock> blocks;
    QString blockId;   // the block that received the session

    bool operator==(const FoldResult&) const = default;
};

// The session must be matched (folderUuid and confidence present); blocks come
// in ascending order of start. Exactly one block is replaced or appended.
FoldResult fold(const Session& session, QList<ActivityBlock> blocks);

} // namespace BlockBuilder

} // namespace daxo
