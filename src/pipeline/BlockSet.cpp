#include "pipeline/BlockSet.h"

#include <algorithm>
#include <limits>

namespace daxo::processing {

BlockSet::BlockSet(QList<ActivityBlock> blocks)
{
    for (ActivityBlock& block : blocks)
        insert(std::move(block));
}

QList<ActivityBlock> BlockSet::meeting(const QDateTime& from, const QDateTime& to) const
{
    const qint64 start = from.toMSecsSinceEpoch();
    const qint64 end = to.toMSecsSinceEpoch();
    QList<ActivityBlock> result;
    for (auto it = m_blocks.lower_bound({start - m_longest, std::numeric_limits<qint64>::min()});
         it != m_blocks.end() && it->first.first <= end; ++it)
        if (it->first.second >= start)
            result.append(it->second);
    return result;
}

void BlockSet::put(const QList<ActivityBlock>& blocks)
{
    for (const ActivityBlock& block : blocks) {
        if (const auto known = m_byId.constFind(block.clientBlockId); known != m_byId.cend())
            m_blocks.erase(*known);
        insert(block);
    }
}

void BlockSet::insert(ActivityBlock block)
{
    const Span span{block.startedAt.toMSecsSinceEpoch(), block.endedAt.toMSecsSinceEpoch()};
    m_longest = std::max(m_longest, span.second - span.first);
    const QString id = block.clientBlockId;
    m_byId.insert(id, m_blocks.emplace(span, std::move(block)));
}

} // namespace daxo::processing
