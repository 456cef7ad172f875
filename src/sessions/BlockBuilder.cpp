#include "sessions/BlockBuilder.h"

#include "capture/catalog/AppCatalog.h"
#include "common/Clock.h"
#include "common/Rounding.h"
#include "common/Uuid.h"

#include <algorithm>

namespace daxo::BlockBuilder {

namespace {

double roundConfidence(double value)
{
    return roundHalfAwayFromZero(value, 2);
}

void appendTerms(QStringList& terms, const QStringList& more)
{
    for (const QString& term : more)
        if (terms.size() < kMaxTerms && !terms.contains(term))
            terms.append(term);
}

ActivityBlock newBlock(const Session& session, double conf, double dur)
{
    ActivityBlock block;
    block.clientBlockId = newUuidText();
    block.startedAt = session.startedAt;
    block.endedAt = session.endedAt;
    block.appName = session.appName;
    block.appCategory = appCategoryWord(AppCatalog::category(session.bundleId, session.appName));
    block.folderUuid = session.folderUuid.value_or(QString());
    block.confidence = roundConfidence(conf);
    block.matchedTerms = session.matchedTerms.mid(0, kMaxTerms);
    block.documentBasename = session.documentBasename;
    block.weightedConfidenceSeconds = conf * dur;
    block.dirty = true;
    return block;
}

} // namespace

FoldResult fold(const Session& session, QList<ActivityBlock> blocks)
{
    Q_ASSERT(session.folderUuid && session.confidence);
    const double conf = session.confidence.value_or(0);
    const double dur = secondsBetween(session.startedAt, session.endedAt);

    // Only the latest block of the same project and application is a candidate.
    qsizetype index = blocks.size() - 1;
    while (index >= 0
           && !(blocks[index].folderUuid == session.folderUuid
                && blocks[index].appName == session.appName))
        --index;

    if (index >= 0) {
        const ActivityBlock& b = blocks[index];
        const double gapAfter = secondsBetween(b.endedAt, session.startedAt);
        const double gapBefore = secondsBetween(session.endedAt, b.startedAt);
        const QDateTime newStart = std::min(b.startedAt, session.startedAt);
        const QDateTime newEnd = std::max(b.endedAt, session.endedAt);
        const double span = secondsBetween(newStart, newEnd);
        if (gapAfter <= kMaxGapSeconds && gapBefore <= kMaxGapSeconds && span <= kMaxSpanSeconds) {
            ActivityBlock m = b;
            m.startedAt = newStart;
            m.endedAt = newEnd;
            m.weightedConfidenceSeconds = b.weightedConfidenceSeconds + conf * dur;
            // Gaps inside the block count in the divisor and lower the confidence.
            m.confidence = roundConfidence(
                std::min(1.0, m.weightedConfidenceSeconds / std::max(1.0, span)));
            if (conf >= 1 || b.confidence >= 1)
                m.confidence = 1;   // a certain session keeps its block certain
            appendTerms(m.matchedTerms, session.matchedTerms);
            if (!m.documentBasename)
                m.documentBasename = session.documentBasename;
            m.dirty = true;
            const QString id = m.clientBlockId;
            blocks[index] = std::move(m);
            return {std::move(blocks), id};
        }
    }

    ActivityBlock block = newBlock(session, conf, dur);
    const QString id = block.clientBlockId;
    blocks.append(std::move(block));
    return {std::move(blocks), id};
}

} // namespace daxo::BlockBuilder
