#pragma once

#include "common/Clock.h"
#include "storage/CachedValue.h"
#include "sessions/ActivityBlock.h"
#include "sessions/Session.h"
#include "sessions/SessionSpan.h"

#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace daxo {

namespace sqlite {
class Connection;
}

struct BlockRejection {
    QString id;
    QString reason;
    bool operator==(const BlockRejection&) const = default;
};

struct StoreCounts {
    qint64 sessions = 0;
    qint64 blocks = 0;
    bool operator==(const StoreCounts&) const = default;
};

// What waits for the ledger: the blocks that may be uploaded, the time of
// blocks kept back because their stretch of work is too short or they are not
// sure enough, and when the ledger last took a block.
struct UploadBacklog {
    int waiting = 0;
    double heldBackSeconds = 0;
    std::optional<QDateTime> lastUploadAt;
    bool operator==(const UploadBacklog&) const = default;
};

// The local database of closed sessions, activity blocks and cached values.
// One connection for the life of the process; every operation is one
// transaction, serialized by a mutex, and throws sqlite::DatabaseError (or
// sqlite::RecordNotFoundError from update) when it fails, leaving nothing
// half-applied.
class Store {
public:
    // Sessions and blocks are kept this long after they ended, and blocks
    // waiting for upload that may be uploaded longer, until they are sent.
    static constexpr double retentionSeconds = 1'209'600;
    // What may be uploaded: a block this sure, no longer than the longest
    // block, in a stretch of work of its project and application (blocks no
    // more than the merge gap apart) that lasts this long in all; and any
    // changed block the ledger already holds.
    static constexpr double minUploadConfidence = 0.6;
    static constexpr double maxUploadSeconds = 28800;
    static constexpr double minUploadStretchSeconds = 300;

    // Opens and migrates the file at path (the default path when absent), or a
    // private in-memory database for ":memory:". A file that is not a
    // database of ours, or whose schema is newer than this version knows,
    // throws and is left untouched.
    // Rows from before accounts were kept become `signedIn`'s when the file
    // is migrated.
    explicit Store(const std::optional<QString>& path = std::nullopt,
                   const Clock& clock = SystemClock::instance(), const Account& signedIn = std::nullopt);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // "DAXO Activity/activity.sqlite" in the XDG data home; creates the
    // directory (user-only) on every call and ignores a failure to do so.
    static QString defaultPath();
    QString path() const { return m_path; }

    void insert(const Session& session);
    void update(const Session& session);
    // The session and the blocks it changed, in one transaction: a session is
    // never stored pointing at a block that was not written. `relinked`:
    // sessions of a block cut in two, rewritten with their new block.
    void insert(const Session& session, const QList<ActivityBlock>& blocks, const QList<Session>& relinked = {});
    void update(const Session& session, const QList<ActivityBlock>& blocks, const QList<Session>& relinked = {});
    // Inserts the session or rewrites its stored row, with what it changed,
    // in one transaction.
    void save(const Session& session, const QList<ActivityBlock>& blocks, const QList<Session>& relinked = {});
    // Blocks rebuilt from the sessions that stay in them: the removed blocks
    // are deleted, the new ones written and the sessions rewritten, in one
    // transaction.
    void replaceBlocks(const QStringList& removedIds, const QList<ActivityBlock>& blocks,
                       const QList<Session>& sessions);
    // Deletes sessions that wait for their run; settled sessions stay.
    void dropWaitingSessions(const QStringList& ids);
    // The account's unattributed, not ignored, settled sessions from since
    // on, earliest first.
    QList<Session> unattributedSessions(const Account& account, const QDateTime& since);
    // The account's sessions that wait for their run, earliest first.
    QList<Session> waitingSessions(const Account& account);
    // The account's latest settled session.
    std::optional<Session> lastSettledSession(const Account& account);
    // Every session from since on, of every account, earliest first.
    QList<Session> sessions(const QDateTime& since);
    // The account's settled sessions from since on, earliest first, read as
    // spans only.
    QList<SessionSpan> settledSpans(const Account& account, const QDateTime& since);
    // The sessions folded into a block, earliest first.
    QList<Session> sessionsOfBlock(const QString& clientBlockId);

    void upsert(const ActivityBlock& block);
    // Blocks starting in [since, until), earliest first; no end when until is
    // absent. Of one account, or of every account.
    QList<ActivityBlock> blocks(const Account& account, const QDateTime& since,
                                const std::optional<QDateTime>& until = std::nullopt);
    QList<ActivityBlock> blocks(const QDateTime& since, const std::optional<QDateTime>& until = std::nullopt);
    // The account's blocks of every project and application that ended at
    // or after from and started at or before to, earliest first.
    QList<ActivityBlock> blocksMeeting(const Account& account, const QDateTime& from, const QDateTime& to);
    // The account's earliest dirty blocks that may be uploaded, at most limit of them.
    QList<ActivityBlock> dirtyUploadableBlocks(const Account& account, int limit);
    // By the same rule as dirtyUploadableBlocks, all of the account's counted.
    UploadBacklog uploadBacklog(const Account& account);
    void markUploaded(const QStringList& ids, const QDateTime& at);
    // All or nothing: the first failure rolls back every rejection.
    void markRejected(const QList<BlockRejection>& rejections);
    // Blocks the service refused that have not changed since, earliest first.
    QList<ActivityBlock> refusedBlocks();

    // Cached values are JSON; dates inside them use the iso form.
    void setValue(const QJsonValue& value, const QString& key);
    // Absent when the key was never written; throws ValueCodingError when the
    // stored bytes are not JSON.
    std::optional<QJsonValue> value(const QString& key);

    // Deletes sessions and blocks that ended before the cutoff, except blocks
    // waiting for an upload they may have (with the rest of their stretch);
    // returns how many rows went.
    int purge(const QDateTime& olderThan);
    void deleteAllLocalData();
    // Compacts the file; runs outside any transaction.
    void vacuum();
    // Writes what the write-ahead log holds into the file and empties the
    // log, so that rows deleted before stay in no copy of a page. Throws when
    // another program's reading keeps the log in use.
    void truncateLog();
    StoreCounts counts();

    // Runs `work` in one write transaction: the operations it calls join it
    // rather than commit each on its own; when `work` throws, nothing it
    // wrote stays.
    void inOneTransaction(const std::function<void()>& work);

private:
    template<typename Operation>
    auto read(Operation operation);
    template<typename Operation>
    auto write(Operation operation);
    // Opens the file again when it was opened for reading only, so that
    // writing resumes once the file or its disk is writable again.
    void reopenIfReadOnly();

    QString m_path;
    const Clock& m_clock;
    Account m_signedIn;
    // Recursive: operations run inside inOneTransaction.
    QRecursiveMutex m_mutex;
    std::unique_ptr<sqlite::Connection> m_db;
    bool m_inTransaction = false;
};

// A cached value decoded by `decode`, or absent when it is missing or cannot
// be read: a cache that fails is as good as an empty one.
template<typename T, typename Decode>
std::optional<T> readCached(Store& store, const QString& key, Decode decode)
{
    try {
        if (const auto value = store.value(key))
            return decode(*value);
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

} // namespace daxo
