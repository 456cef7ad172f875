#include "pipeline/SummaryReader.h"

#include "common/Clock.h"
#include "pipeline/Processing.h"
#include "sessions/BlockBuilder.h"
#include "storage/Store.h"

#include <algorithm>

namespace daxo::summaryReader {

namespace {

// The blocks meeting [from, now], with the running session folded in once it
// has a project and counts; never written.
QList<ActivityBlock> countedBlocks(Store& store, const Account& account, const QDateTime& from,
                                   const QDateTime& now, const std::optional<Session>& running)
{
    const bool counted = running && running->folderUuid
                         && secondsBetween(running->startedAt, running->endedAt) >= runningCountsAfterSeconds;
    // The running session may join a block that began before from.
    QList<ActivityBlock> blocks =
        store.blocksMeeting(account, counted ? std::min(from, processing::foldWindow(*running).first) : from, now);
    if (counted)
        blocks = BlockBuilder::fold(*running, std::move(blocks)).blocks;
    return blocks;
}

} // namespace

std::optional<Session> running(std::optional<Session> open, const QDateTime& now, const Matcher& matcher,
                               const Account& account)
{
    if (!open)
        return std::nullopt;
    open->endedAt = std::max(now, open->endedAt);
    processing::apply(matcher.match(processing::matchInput(*open)), *open);
    open->account = account;
    return open;
}

TodaySummary today(Store& store, const Account& account, const QDateTime& now,
                   const std::optional<Session>& running, const Vocabulary& vocabulary)
{
    // In UTC: every block's start is compared with it, and a comparison with a
    // local time asks the C library for the time zone each time.
    const QDateTime dayStart = daily::firstDayStart(now, 1);
    TodaySummary day;
    day.byProject =
        summary::projectTotals(countedBlocks(store, account, dayStart, now, running), dayStart, now, vocabulary);
    // The timeline needs no more of a session than its span: the whole rows
    // are read only for the unattributed ones, which are grouped.
    day.unattributed = summary::unattributedGroups(store.unattributedSessions(account, dayStart));
    day.unattributedSeconds = summary::totalSeconds(day.unattributed);
    day.timeline = timeline::stretches(store.settledSpans(account, dayStart),
                                       running ? std::optional(SessionSpan::of(*running)) : std::nullopt, dayStart,
                                       now, vocabulary);
    return day;
}

QList<DayHours> days(Store& store, const Account& account, const QDateTime& now, int count,
                     const std::optional<Session>& running, const Vocabulary& vocabulary)
{
    const QDateTime from = daily::firstDayStart(now, count);
    const QList<ActivityBlock> blocks = countedBlocks(store, account, from, now, running);
    // A session that began the evening before counts for its part of the first day.
    const QList<Session> sessions = store.unattributedSessions(account, addSeconds(from, -daily::longestSessionSeconds));
    return daily::hours(blocks, sessions, now, count, vocabulary);
}

} // namespace daxo::summaryReader
