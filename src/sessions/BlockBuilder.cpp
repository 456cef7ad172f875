/*
 * Builds activity blocks from matched sessions. fold picks one candidate block of the session's
 * project, application and account, and cuts every other block the session falls into. It then
 * grows the candidate or appends a new block. Confidence stays a weighted average over the seconds
 * the sessions cover. A cut block is rebuilt from its stored sessions when sessionsOf supplies
 * them. stretches groups finished blocks into runs of one pair separated by no more than the merge
 * gap.
 */
#include "sessions/BlockBuilder.h"

#include "catalog/AppCatalog.h"
#include "common/Clock.h"
#include "common/Rounding.h"
#include "common/Uuid.h"

#include <algorithm>
#include <tuple>

namespace daxo::BlockBuilder {

namespace {

double roundConfidence(double value)
{
    return roundHalfAwayFromZero(value, 2);
}

void appendTerms(QStringList& terms, const QStringList& more)
{
    // Terms keep the order they first appeared in. Duplicates are skipped, and nothing is added
    // once kMaxTerms is reached.
    for (const QString& term : more)
        if (terms.size() < kMaxTerms && !terms.contains(term))
            terms.append(term);
}

bool overlaps(const QDateTime& a0, const QDateTime& a1, const QDateTime& b0, const QDateTime& b1)
{
    // Spans are half-open: a block ending at 10:00 and a session starting at 10:00 do not overlap.
    return a0 < b1 && b0 < a1;
}

bool overlaps(const ActivityBlock& block, const Session& session)
{
    return overlaps(block.startedAt, block.endedAt, session.startedAt, session.endedAt);
}

bool sameWork(const ActivityBlock& block, const Session& session)
{
    return block.folderUuid == session.folderUuid && block.appName == session.appName
        && block.account == session.account;
}

// Span, confidence, terms and document of a block holding this one session.
void holdOnly(ActivityBlock& block, const Session& session)
{
    // A session without confidence counts as 0. Only the span and the measures are reset; the id,
    // app, project, account, upload time and refusal reason stay as they were.
    const double conf = session.confidence.value_or(0);
    const double dur = secondsBetween(session.startedAt, session.endedAt);
    block.startedAt = session.startedAt;
    block.endedAt = session.endedAt;
    block.confidence = roundConfidence(conf);
    block.matchedTerms = session.matchedTerms.mid(0, kMaxTerms);
    block.documentBasename = session.documentBasename;
    block.weightedConfidenceSeconds = conf * dur;
    block.coveredSeconds = dur;
    block.dirty = true;
}

ActivityBlock newBlock(const Session& session)
{
    ActivityBlock block;
    block.clientBlockId = newUuidText();
    block.appName = session.appName;
    block.appCategory = appCategoryWord(AppCatalog::category(session.bundleId, session.appName));
    block.folderUuid = session.folderUuid.value_or(QString());
    block.account = session.account;
    holdOnly(block, session);
    return block;
}

ActivityBlock grown(const ActivityBlock& b, const Session& session)
{
    const double conf = session.confidence.value_or(0);
    const double dur = secondsBetween(session.startedAt, session.endedAt);
    ActivityBlock m = b;
    m.startedAt = std::min(b.startedAt, session.startedAt);
    m.endedAt = std::max(b.endedAt, session.endedAt);
    // Example: a block covering 600 s at 0.9 holds 540 weighted seconds. A 300 s session at 0.6
    // adds 180, giving 720 / 900 = 0.8 even when the span holds a gap. The floor of 1 s avoids
    // dividing by zero for zero-length blocks.
    m.weightedConfidenceSeconds = b.weightedConfidenceSeconds + conf * dur;
    m.coveredSeconds = b.coveredSeconds + dur;
    // Weighted over the seconds the sessions cover: a gap between them says
    // nothing about the work and must not sink the block.
    m.confidence = roundConfidence(std::min(1.0, m.weightedConfidenceSeconds / std::max(1.0, m.coveredSeconds)));
    if (conf >= 1 || b.confidence >= 1)
        m.confidence = 1;   // a certain session keeps its block certain
    appendTerms(m.matchedTerms, session.matchedTerms);
    if (!m.documentBasename)
        m.documentBasename = session.documentBasename;
    m.dirty = true;
    return m;
}

// A part of `whole` made again from its sessions, under the given id.
ActivityBlock rebuilt(const ActivityBlock& whole, const QList<Session>& sessions, const QString& id)
{
    // Copying the whole block first keeps its app, project, account and upload state. `sessions`
    // must not be empty, since its first element is read.
    ActivityBlock part = whole;
    part.clientBlockId = id;
    holdOnly(part, sessions.first());
    for (qsizetype i = 1; i < sessions.size(); ++i)
        part = grown(part, sessions[i]);
    return part;
}

// A block whose sessions are unknown stands for one session over its span.
Session asOneSession(const ActivityBlock& block)
{
    Session s;
    s.appName = block.appName;
    s.folderUuid = block.folderUuid;
    s.startedAt = block.startedAt;
    s.endedAt = block.endedAt;
    s.confidence = block.confidence;
    s.matchedTerms = block.matchedTerms;
    s.documentBasename = block.documentBasename;
    return s;
}

// Cuts blocks[index] around [from, to): the part before keeps the block's
// identity, the part after (if any) is a new block appended to `blocks`.
void cutAround(QList<ActivityBlock>& blocks, qsizetype index, const QDateTime& from, const QDateTime& to,
               const SessionsOfBlock& sessionsOf, QList<Session>& relinked)
{
    const ActivityBlock whole = blocks[index];
    QList<Session> sessions = sessionsOf ? sessionsOf(whole) : QList<Session>();
    const bool known = !sessions.isEmpty();
    if (!known)
        sessions = {asOneSession(whole)};
    QList<Session> before, after;
    // Sessions are clipped to the part outside [from, to), and a session straddling the cut lands
    // in both parts. Example: a block 9:00–11:00 with no known sessions, cut around 10:00–10:15,
    // keeps its id as 9:00–10:00 and gains a new block 10:15–11:00.
    for (const Session& s : sessions) {
        if (s.startedAt < from) {
            before.append(s);
            before.last().endedAt = std::min(s.endedAt, from);
        }
        if (s.endedAt > to) {
            after.append(s);
            after.last().startedAt = std::max(s.startedAt, to);
        }
    }
    if (before.isEmpty() && after.isEmpty()) {
        // Nothing of it is left: it stays, empty, so that the service learns
        // its hours are gone.
        ActivityBlock& emptied = blocks[index];
        emptied.startedAt = emptied.endedAt = from;
        emptied.weightedConfidenceSeconds = emptied.coveredSeconds = 0;
        emptied.dirty = true;
        return;
    }
    if (before.isEmpty()) {
        // With nothing before the cut, the later part keeps the original id.
        blocks[index] = rebuilt(whole, after, whole.clientBlockId);
        return;
    }
    blocks[index] = rebuilt(whole, before, whole.clientBlockId);
    if (after.isEmpty())
        return;
    ActivityBlock second = rebuilt(whole, after, newUuidText());
    // The second part is new to the service, so the old upload time and refusal do not carry over.
    second.uploadedAt.reset();
    second.rejectedReason.reset();
    // Nothing is relinked when the sessions were unknown. Only sessions starting at or after
    // `from` move; one that began before the cut keeps the first part's id, even when its tail
    // went into the second part.
    if (known)
        for (Session s : sessions)
            if (s.startedAt >= from && s.endedAt > to) {
                s.blockId = second.clientBlockId;
                relinked.append(s);
            }
    // Appending keeps every earlier index valid, so fold's candidate still names the same block
    // after a cut.
    blocks.append(std::move(second));
}

bool overlapsAnyBut(const QList<ActivityBlock>& blocks, qsizetype except, const QDateTime& from, const QDateTime& to)
{
    for (qsizetype i = 0; i < blocks.size(); ++i)
        if (i != except && overlaps(blocks[i].startedAt, blocks[i].endedAt, from, to))
            return true;
    return false;
}

} // namespace

FoldResult fold(const Session& session, QList<ActivityBlock> blocks, const SessionsOfBlock& sessionsOf)
{
    Q_ASSERT(session.folderUuid && session.confidence);
    FoldResult result;

    // The candidate is the block of the same project and application that
    // the session falls into, else the latest one; no other is tried.
    qsizetype candidate = -1;
    // Scanning from the end meets the latest matching block first and keeps it as the fallback. An
    // overlapping block replaces it and ends the search.
    for (qsizetype i = blocks.size() - 1; i >= 0; --i) {
        if (!sameWork(blocks[i], session))
            continue;
        if (candidate < 0 || overlaps(blocks[i], session))
            candidate = i;
        if (overlaps(blocks[i], session))
            break;
    }

    // The session's own time is its own: any other block spanning it
    // (a session matched later, in another block's gap) is cut around it.
    for (qsizetype i = 0; i < blocks.size(); ++i)
        if (i != candidate && overlaps(blocks[i], session))
            cutAround(blocks, i, session.startedAt, session.endedAt, sessionsOf, result.relinked);

    if (candidate >= 0) {
        const ActivityBlock& b = blocks[candidate];
        // Example: a block 9:00–9:40 and a session 10:00–10:20 are 1200 s apart, within
        // kMaxGapSeconds, and the grown 80-minute span is within kMaxSpanSeconds. The session
        // therefore joins unless another block lies in 9:00–10:20.
        const double gapAfter = secondsBetween(b.endedAt, session.startedAt);
        const double gapBefore = secondsBetween(session.endedAt, b.startedAt);
        const QDateTime newStart = std::min(b.startedAt, session.startedAt);
        const QDateTime newEnd = std::max(b.endedAt, session.endedAt);
        if (gapAfter <= kMaxGapSeconds && gapBefore <= kMaxGapSeconds
            && secondsBetween(newStart, newEnd) <= kMaxSpanSeconds
            && !overlapsAnyBut(blocks, candidate, newStart, newEnd)) {
            blocks[candidate] = grown(b, session);
            result.blockId = blocks[candidate].clientBlockId;
            result.blocks = std::move(blocks);
            return result;
        }
        // A session that cannot join but lies inside the candidate's span still takes its time
        // from it, so the new block shares no moment with it.
        if (overlaps(b, session))
            cutAround(blocks, candidate, session.startedAt, session.endedAt, sessionsOf, result.relinked);
    }

    ActivityBlock block = newBlock(session);
    result.blockId = block.clientBlockId;
    blocks.append(std::move(block));
    result.blocks = std::move(blocks);
    return result;
}

void sortByStart(QList<ActivityBlock>& blocks)
{
    const auto earlier = [](const ActivityBlock& a, const ActivityBlock& b) { return a.startedAt < b.startedAt; };
    // Checking the order first leaves an already sorted list untouched, so a shared list is not
    // detached.
    if (!std::is_sorted(blocks.cbegin(), blocks.cend(), earlier))
        std::stable_sort(blocks.begin(), blocks.end(), earlier);
}

QList<QList<ActivityBlock>> stretches(QList<ActivityBlock> blocks)
{
    const auto samePair = [](const ActivityBlock& a, const ActivityBlock& b) {
        return a.folderUuid == b.folderUuid && a.appName == b.appName && a.account == b.account;
    };
    // Sorting by account, project, application, then start puts each pair's blocks side by side in
    // time order, so one pass can group them.
    std::stable_sort(blocks.begin(), blocks.end(), [](const ActivityBlock& a, const ActivityBlock& b) {
        return std::tie(a.account, a.folderUuid, a.appName, a.startedAt)
            < std::tie(b.account, b.folderUuid, b.appName, b.startedAt);
    });
    QList<QList<ActivityBlock>> result;
    QDateTime reach;
    for (ActivityBlock& block : blocks) {
        // `reach` is the latest end seen in the current stretch, so a block nested inside a long
        // one does not shorten the allowed gap. Example: blocks 9:00–12:00 and 9:30–9:45, then one
        // at 12:20, are 1200 s apart measured from 12:00, so the third joins.
        if (!result.isEmpty() && samePair(result.last().last(), block)
            && secondsBetween(reach, block.startedAt) <= kMaxGapSeconds) {
            reach = std::max(reach, block.endedAt);
            result.last().append(std::move(block));
            continue;
        }
        reach = block.endedAt;
        result.append({std::move(block)});
    }
    std::stable_sort(result.begin(), result.end(), [](const QList<ActivityBlock>& a, const QList<ActivityBlock>& b) {
        return a.first().startedAt < b.first().startedAt;
    });
    return result;
}

double stretchSeconds(const QList<ActivityBlock>& stretch)
{
    double sum = 0;
    // Lengths are spans, so gaps inside a block count while gaps between blocks do not.
    for (const ActivityBlock& block : stretch)
        sum += secondsBetween(block.startedAt, block.endedAt);
    return sum;
}

} // namespace daxo::BlockBuilder
