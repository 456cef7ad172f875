#pragma once

#include "sessions/ActivityBlock.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <map>
#include <utility>

namespace daxo::processing {

// One account's blocks of a stretch of time, held in memory and kept as each
// fold leaves them, so that many sessions fold after one read. A value.
class BlockSet {
public:
    // `blocks`: every block the fold windows to come may meet.
    explicit BlockSet(QList<ActivityBlock> blocks = {});

    // As the store gives them: those that end at or after from and start at
    // or before to, in ascending order of start.
    QList<ActivityBlock> meeting(const QDateTime& from, const QDateTime& to) const;
    // Blocks a fold changed (by id) or made.
    void put(const QList<ActivityBlock>& blocks);

private:
    // Start and end in milliseconds: blocks that start together are in the
    // order of their end, as the store's index has them.
    using Span = std::pair<qint64, qint64>;
    using Blocks = std::multimap<Span, ActivityBlock>;

    void insert(ActivityBlock block);

    Blocks m_blocks;
    QHash<QString, Blocks::iterator> m_byId;
    // The longest block's length: no block that starts earlier than this
    // before a window can reach into it.
    qint64 m_longest = 0;
};

} // namespace daxo::processing
