/*
 * Stores tracked sessions, activity blocks and cached JSON values in one SQLite database behind
 * Store, whose mutex serializes every call. Each public operation runs through read() or write();
 * these wrap it in a transaction unless inOneTransaction() already holds one, and write() first
 * swaps in a fresh connection when the current one is read-only. The SQL for the sessions and
 * blocks tables is built once from their column lists, and rows pass to and from the database as
 * StoreRows' cell values. Whether a waiting block may be uploaded is decided per stretch of a
 * project's blocks, as cut by BlockBuilder, and purging uses the same test.
 */
#include "storage/Store.h"

#include "sessions/BlockBuilder.h"
#include "storage/CachedValue.h"
#include "storage/SqliteConnection.h"
#include "storage/SqliteError.h"
#include "storage/StoreRows.h"
#include "storage/StoreSchema.h"
#include "storage/UserOnlyFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSet>
#include <QStandardPaths>
#include <algorithm>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace daxo {

namespace {

using sqlite::Transaction;

const QString memoryPath = QStringLiteral(":memory:");

// Joins the column names with commas: {"id", "startedAt"} gives "id, startedAt".
QString joined(auto columns)
{
    QStringList parts;
    for (const char* c : columns)
        parts.append(QLatin1String(c));
    return parts.join(QStringLiteral(", "));
}

// Arguments are numbered as their columns: "?1, ?2, …".
QString numbered(auto columns)
{
    QStringList parts;
    // One numbered argument per column, so three columns give "?1, ?2, ?3".
    for (size_t i = 1; i <= columns.size(); ++i)
        parts.append(QStringLiteral("?%1").arg(i));
    return parts.join(QStringLiteral(", "));
}

// Every column but the first (the key) as "c = ?n", for UPDATE ... SET.
QString assignments(auto columns)
{
    QStringList parts;
    // Column i takes argument ?(i+1), matching numbered(): {id, a, b} gives "a = ?2, b = ?3",
    // which leaves ?1 for the key.
    for (size_t i = 1; i < columns.size(); ++i)
        parts.append(QStringLiteral("%1 = ?%2").arg(QLatin1String(columns[i])).arg(i + 1));
    return parts.join(QStringLiteral(", "));
}

QString insertSql(const char* table, auto columns)
{
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(QLatin1String(table), joined(columns), numbered(columns));
}

QString updateSql(const char* table, auto columns)
{
    // The key is ?1 in both the INSERT and the UPDATE, so one list of cell values, bound by
    // position, serves either statement.
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?1")
        .arg(QLatin1String(table), assignments(columns), QLatin1String(columns[0]));
}

// Built once during static initialization, so each SQL text is the same on every call and the
// statement cache finds it.
const QString sessionList = joined(sessionColumns);
const QString blockList = joined(blockColumns);
const QString insertSessionSql = insertSql("sessions", sessionColumns);
const QString updateSessionSql = updateSql("sessions", sessionColumns);
const QString insertBlockSql = insertSql("blocks", blockColumns);
const QString updateBlockSql = updateSql("blocks", blockColumns);
// The start is compared as the text it is (the unary plus drops the column's
// numeric affinity, which would try every start read as a number first).
const QString blocksMeetingSql = QStringLiteral("SELECT %1 FROM blocks INDEXED BY blocks_on_endedAt_startedAt "
                                                "WHERE endedAt >= ? AND +startedAt <= ? AND account IS ?")
                                     .arg(blockList);

// A row's cells, bound to the arguments numbered as their columns.
template<typename Values>
void bindRow(sqlite::Statement& st, const Values& values)
{
    // Cell i goes to argument i+1, the numbering that insertSql and updateSql use.
    for (size_t i = 0; i < values.size(); ++i)
        st.bind(int(i) + 1, values[i]);
}

template<typename... Args>
void bindAll(sqlite::Statement& st, const Args&... args)
{
    // The fold binds the arguments from left to right to positions 1, 2 and so on, so their order
    // must follow the SQL's question marks.
    int position = 0;
    (st.bind(++position, sqlite::Value(args)), ...);
}

sqlite::Value accountValue(const Account& account)
{
    // An absent account binds NULL; the queries compare with `account IS ?`, which, unlike `=`,
    // matches NULL to NULL.
    return account ? sqlite::Value(*account) : sqlite::Value();
}

void bindList(sqlite::Statement& st, const QList<sqlite::Value>& args)
{
    for (int i = 0; i < args.size(); ++i)
        st.bind(i + 1, args[i]);
}

// A read of sessions, earliest first, whose condition takes the arguments
// given with it; through the index named, when one is.
struct SessionQuery {
    explicit SessionQuery(const char* where, const char* index = nullptr)
    {
        // The count and the row query share the same FROM and WHERE, so one argument list binds
        // both.
        const QString from = index ? QStringLiteral("sessions INDEXED BY %1").arg(QLatin1String(index))
                                   : QStringLiteral("sessions");
        count = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(from, QLatin1String(where));
        rows = QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY startedAt").arg(sessionList, from, QLatin1String(where));
    }
    QString count;
    QString rows;
};

const QString settledSpansSql =
    QStringLiteral("SELECT %1 FROM sessions WHERE startedAt >= ? AND pending = 0 AND account IS ? ORDER BY startedAt")
        .arg(joined(spanColumns));

// The settled sessions' index would serve too, but passes the matched ones.
const SessionQuery unattributedSinceQuery(
    "folderUuid IS NULL AND ignored = 0 AND pending = 0 AND account IS ? AND startedAt >= ?",
    "sessions_unmatched_on_account_startedAt");
const SessionQuery waitingQuery("pending = 1 AND account IS ?");
const SessionQuery sessionsSinceQuery("startedAt >= ?");
const SessionQuery sessionsOfBlockQuery("blockId = ?");

QList<Session> selectSessions(sqlite::Connection& db, const SessionQuery& query, const QList<sqlite::Value>& args)
{
    // Sized first, from the index alone: growing a list of thousands of
    // sessions step by step costs more than counting them.
    auto count = db.prepare(query.count);
    bindList(count, args);
    count.step();
    QList<Session> result;
    // Every caller runs this through read(), so both statements see one snapshot and the count
    // equals the number of rows that follow.
    result.reserve(count.integer(0));
    auto st = db.prepare(query.rows);
    bindList(st, args);
    TextPool pool;
    while (st.step())
        result.append(readSessionRow(st, pool).toSession());
    return result;
}

QList<ActivityBlock> selectBlocks(sqlite::Statement& st)
{
    TextPool pool;
    QList<ActivityBlock> result;
    while (st.step())
        result.append(readBlockRow(st, pool).toBlock());
    return result;
}

void updateSessions(sqlite::Connection& db, const QList<Session>& sessions)
{
    for (const Session& session : sessions) {
        // Prepared once per session, but the cache returns the same handle each time, because the
        // previous one went back at the end of the iteration.
        auto st = db.prepare(updateSessionSql);
        bindRow(st, cellValues(SessionRow::from(session)));
        st.run();
        // No changed row means no session has this id; the throw leaves the enclosing transaction
        // to roll back.
        if (db.changes() == 0)
            throw sqlite::RecordNotFoundError(QStringLiteral("sessions"), QStringLiteral("id = %1").arg(session.id));
    }
}

// The blocks of every project that has a block waiting for upload, in
// stretches of work: whether a block may be uploaded depends on its stretch.
QList<QList<ActivityBlock>> stretchesOfWaitingProjects(sqlite::Connection& db)
{
    // The subquery picks every project that has a dirty block; all of those projects' blocks, in
    // start order, are then cut into stretches.
    auto st = db.prepare(QStringLiteral("SELECT %1 FROM blocks WHERE folderUuid IN "
                                        "(SELECT folderUuid FROM blocks WHERE dirty = 1) ORDER BY startedAt")
                             .arg(blockList));
    return BlockBuilder::stretches(selectBlocks(st));
}

enum class Upload {
    no,       // not waiting, or longer than any block may be
    yes,
    heldBack, // its stretch is too short, or it is not sure enough
};

// All bounds are inclusive.
Upload uploadOf(const ActivityBlock& b, bool stretchReachesMinimum)
{
    // Example: a dirty block that was never uploaded and is within maxUploadSeconds is yes when
    // its confidence equals minUploadConfidence and its stretch reaches the minimum; if either
    // falls short, it is heldBack.
    if (!b.dirty || secondsBetween(b.startedAt, b.endedAt) > Store::maxUploadSeconds)
        return Upload::no;
    // A block the ledger holds is sent again whatever it became, cut
    // shorter or less sure, so that the ledger does not keep its old hours.
    if (b.uploadedAt)
        return Upload::yes;
    return b.confidence >= Store::minUploadConfidence && stretchReachesMinimum ? Upload::yes : Upload::heldBack;
}

// The blocks of the stretch whose upload is `wanted`.
QList<ActivityBlock> uploadsOf(const QList<ActivityBlock>& stretch, Upload wanted)
{
    // Decided once for the whole stretch, clean blocks included, and then applied to each of its
    // blocks.
    const bool reaches = BlockBuilder::stretchSeconds(stretch) >= Store::minUploadStretchSeconds;
    QList<ActivityBlock> result;
    for (const ActivityBlock& b : stretch)
        if (uploadOf(b, reaches) == wanted)
            result.append(b);
    return result;
}

// The blocks of the stretch that may be uploaded.
QList<ActivityBlock> uploadableOf(const QList<ActivityBlock>& stretch)
{
    return uploadsOf(stretch, Upload::yes);
}

void upsertBlocks(sqlite::Connection& db, const QList<ActivityBlock>& blocks)
{
    for (const ActivityBlock& block : blocks) {
        const auto values = cellValues(BlockRow::from(block));
        // Updates first and inserts only when no row has this key; inside write()'s transaction
        // nothing else can add that row in between.
        auto update = db.prepare(updateBlockSql);
        bindRow(update, values);
        update.run();
        if (db.changes() > 0)
            continue;
        auto insert = db.prepare(insertBlockSql);
        bindRow(insert, values);
        insert.run();
    }
}

} // namespace

Store::Store(const std::optional<QString>& path, const Clock& clock, const Account& signedIn)
    : m_path(path ? *path : defaultPath())
    , m_clock(clock)
    , m_signedIn(signedIn)
{
    // SQLite gives its log files the mode of the database file.
    if (m_path != memoryPath && !QFileInfo::exists(m_path))
        userOnly::createFile(m_path);
    m_db = std::make_unique<sqlite::Connection>(m_path);
    prepareStoreDatabase(*m_db, m_signedIn);
}

Store::~Store() = default;

QString Store::defaultPath()
{
    QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Falls back to ~/.local/share when Qt reports no data location.
    if (dataHome.isEmpty())
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    const QString dir = dataHome + QStringLiteral("/DAXO Activity");
    // The chmod that follows limits the directory to its owner, even when it already existed.
    userOnly::makeDirectories(dir);
    ::chmod(QFile::encodeName(dir).constData(), 0700);
    return dir + QStringLiteral("/activity.sqlite");
}

template<typename Operation>
auto Store::read(Operation operation)
{
    // While inOneTransaction() runs, the operation joins its open transaction, because SQLite
    // cannot nest BEGIN.
    QMutexLocker lock(&m_mutex);
    if (m_inTransaction)
        return operation(*m_db);
    // A read transaction gives all of the operation's statements one snapshot; if the operation
    // throws, the Transaction's destructor rolls back.
    Transaction tx(*m_db, Transaction::Kind::Read);
    auto result = operation(*m_db);
    tx.commit();
    return result;
}

void Store::reopenIfReadOnly()
{
    // A connection that SQLite opened read-only, say because the file was not writable at that
    // moment, is tried again before a write.
    if (!m_db->isReadOnly())
        return;
    try {
        auto db = std::make_unique<sqlite::Connection>(m_path);
        prepareStoreDatabase(*db, m_signedIn);
        // The new connection replaces the old one only after it has opened and been prepared; on
        // failure the old one stays.
        m_db = std::move(db);
    } catch (const sqlite::DatabaseError&) {
        // Still unusable: the write on the old connection says why.
    }
}

template<typename Operation>
auto Store::write(Operation operation)
{
    QMutexLocker lock(&m_mutex);
    if (m_inTransaction)
        return operation(*m_db);
    reopenIfReadOnly();
    Transaction tx(*m_db, Transaction::Kind::Write);
    // `auto result` cannot hold void, so operations that return nothing take this branch.
    if constexpr (std::is_void_v<decltype(operation(*m_db))>) {
        operation(*m_db);
        tx.commit();
    } else {
        auto result = operation(*m_db);
        tx.commit();
        return result;
    }
}

void Store::insert(const Session& session)
{
    insert(session, {});
}

void Store::update(const Session& session)
{
    update(session, {});
}

// The new session is written last, after its blocks and the relinked sessions; it is all one
// transaction, so a missing relinked session or a failed insert leaves none of it written.
void Store::insert(const Session& session, const QList<ActivityBlock>& blocks, const QList<Session>& relinked)
{
    const auto values = cellValues(SessionRow::from(session));
    write([&](sqlite::Connection& db) {
        upsertBlocks(db, blocks);
        updateSessions(db, relinked);
        auto st = db.prepare(insertSessionSql);
        bindRow(st, values);
        st.run();
    });
}

void Store::update(const Session& session, const QList<ActivityBlock>& blocks, const QList<Session>& relinked)
{
    write([&](sqlite::Connection& db) {
        upsertBlocks(db, blocks);
        updateSessions(db, relinked);
        // A session that is not stored throws RecordNotFoundError, which rolls back the blocks
        // written above.
        updateSessions(db, {session});
    });
}

void Store::save(const Session& session, const QList<ActivityBlock>& blocks, const QList<Session>& relinked)
{
    const auto values = cellValues(SessionRow::from(session));
    write([&](sqlite::Connection& db) {
        upsertBlocks(db, blocks);
        updateSessions(db, relinked);
        auto update = db.prepare(updateSessionSql);
        bindRow(update, values);
        update.run();
        // The session is updated when a row has its id, and inserted otherwise.
        if (db.changes() > 0)
            return;
        auto insert = db.prepare(insertSessionSql);
        bindRow(insert, values);
        insert.run();
    });
}

void Store::dropWaitingSessions(const QStringList& ids)
{
    write([&](sqlite::Connection& db) {
        // Only waiting sessions are deleted; a settled session with a listed id stays.
        auto st = db.prepare(QStringLiteral("DELETE FROM sessions WHERE id = ? AND pending = 1"));
        for (const QString& id : ids) {
            st.bind(1, id);
            st.run();
            // Reset before the next id; binding position 1 again replaces the old argument.
            st.reset();
        }
    });
}

void Store::replaceBlocks(const QStringList& removedIds, const QList<ActivityBlock>& blocks,
                          const QList<Session>& sessions)
{
    write([&](sqlite::Connection& db) {
        // Removals run before the upserts, so an id that is both removed and passed in `blocks`
        // ends up stored with the new values.
        auto remove = db.prepare(QStringLiteral("DELETE FROM blocks WHERE clientBlockId = ?"));
        for (const QString& id : removedIds) {
            remove.bind(1, id);
            remove.run();
            remove.reset();
        }
        upsertBlocks(db, blocks);
        updateSessions(db, sessions);
    });
}

QList<Session> Store::unattributedSessions(const Account& account, const QDateTime& since)
{
    return read([&](sqlite::Connection& db) {
        // The arguments follow the WHERE clause's order: account, then start.
        return selectSessions(db, unattributedSinceQuery, {accountValue(account), dateText(since)});
    });
}

QList<Session> Store::waitingSessions(const Account& account)
{
    return read([&](sqlite::Connection& db) {
        return selectSessions(db, waitingQuery, {accountValue(account)});
    });
}

std::optional<Session> Store::lastSettledSession(const Account& account)
{
    return read([&](sqlite::Connection& db) -> std::optional<Session> {
        // The latest start wins; when there is no settled session, the result is nullopt.
        auto st = db.prepare(
            QStringLiteral("SELECT %1 FROM sessions WHERE pending = 0 AND account IS ? ORDER BY startedAt DESC LIMIT 1")
                .arg(sessionList));
        st.bind(1, accountValue(account));
        TextPool pool;
        if (!st.step())
            return std::nullopt;
        return readSessionRow(st, pool).toSession();
    });
}

QList<Session> Store::sessions(const QDateTime& since)
{
    return read([&](sqlite::Connection& db) { return selectSessions(db, sessionsSinceQuery, {dateText(since)}); });
}

QList<SessionSpan> Store::settledSpans(const Account& account, const QDateTime& since)
{
    return read([&](sqlite::Connection& db) {
        auto st = db.prepare(settledSpansSql);
        // Since first, then account, in the order of settledSpansSql's arguments.
        bindAll(st, dateText(since), accountValue(account));
        TextPool pool;
        QList<SessionSpan> spans;
        while (st.step())
            spans.append(readSpanRow(st, pool));
        return spans;
    });
}

QList<Session> Store::sessionsOfBlock(const QString& clientBlockId)
{
    return read([&](sqlite::Connection& db) { return selectSessions(db, sessionsOfBlockQuery, {clientBlockId}); });
}

void Store::upsert(const ActivityBlock& block)
{
    write([&](sqlite::Connection& db) { upsertBlocks(db, {block}); });
}

QList<ActivityBlock> Store::blocks(const Account& account, const QDateTime& since,
                                   const std::optional<QDateTime>& until)
{
    return read([&](sqlite::Connection& db) {
        // `since` is inclusive and `until` exclusive, so the result is the blocks starting in
        // [since, until); the third argument is bound only when that clause was added.
        auto st = db.prepare(
            QStringLiteral("SELECT %1 FROM blocks WHERE startedAt >= ? AND account IS ?%2 ORDER BY startedAt")
                .arg(blockList, until ? QStringLiteral(" AND startedAt < ?") : QString()));
        bindList(st, {dateText(since), accountValue(account)});
        if (until)
            st.bind(3, dateText(*until));
        return selectBlocks(st);
    });
}

QList<ActivityBlock> Store::blocks(const QDateTime& since, const std::optional<QDateTime>& until)
{
    return read([&](sqlite::Connection& db) {
        // Same as the overload above, but for every account.
        auto st = db.prepare(QStringLiteral("SELECT %1 FROM blocks WHERE startedAt >= ?%2 ORDER BY startedAt")
                                 .arg(blockList, until ? QStringLiteral(" AND startedAt < ?") : QString()));
        st.bind(1, dateText(since));
        if (until)
            st.bind(2, dateText(*until));
        return selectBlocks(st);
    });
}

QList<ActivityBlock> Store::blocksMeeting(const Account& account, const QDateTime& from, const QDateTime& to)
{
    return read([&](sqlite::Connection& db) {
        // By their end: the blocks near now are few, and the start is read from
        // the index, not from each row. Sorted here: SQLite would copy every
        // row into a sorter.
        auto st = db.prepare(blocksMeetingSql);
        // Both bounds are inclusive: with from 10:00 and to 11:00, a block from 09:30 to 10:00 and
        // one from 11:00 to 11:30 both meet the range.
        bindAll(st, dateText(from), dateText(to), accountValue(account));
        QList<ActivityBlock> blocks = selectBlocks(st);
        BlockBuilder::sortByStart(blocks);
        return blocks;
    });
}

QList<ActivityBlock> Store::dirtyUploadableBlocks(const Account& account, int limit)
{
    // Only loading the stretches needs the lock; the filtering and sorting below run after it is
    // released.
    const auto stretches = read([&](sqlite::Connection& db) { return stretchesOfWaitingProjects(db); });
    // The limit applies after the filter, so blocks that may not be uploaded
    // never crowd out those that may.
    QList<ActivityBlock> uploadable;
    for (const QList<ActivityBlock>& stretch : stretches)
        if (stretch.first().account == account)
            uploadable.append(uploadableOf(stretch));
    BlockBuilder::sortByStart(uploadable);
    // A negative limit yields no blocks; a limit of 10 with 3 uploadable blocks yields those 3.
    return uploadable.mid(0, std::max(limit, 0));
}

UploadBacklog Store::uploadBacklog(const Account& account)
{
    return read([&](sqlite::Connection& db) {
        UploadBacklog backlog;
        for (const QList<ActivityBlock>& stretch : stretchesOfWaitingProjects(db)) {
            if (stretch.first().account != account)
                continue;
            backlog.waiting += int(uploadableOf(stretch).size());
            // Held-back seconds are the span BlockBuilder measures over each stretch's held-back
            // blocks, summed across the stretches.
            backlog.heldBackSeconds += BlockBuilder::stretchSeconds(uploadsOf(stretch, Upload::heldBack));
        }
        auto last = db.prepare(QStringLiteral("SELECT MAX(uploadedAt) FROM blocks WHERE account IS ?"));
        last.bind(1, accountValue(account));
        // MAX returns one row even when the account has no uploaded block, and that row holds
        // NULL, so the NULL check decides.
        if (last.step() && !last.isNull(0))
            backlog.lastUploadAt = dateFromText(last.textView(0));
        return backlog;
    });
}

void Store::markUploaded(const QStringList& ids, const QDateTime& at)
{
    if (ids.isEmpty())
        return;
    QStringList marks;
    // One placeholder per id: three ids give "IN (?,?,?)", with `at` at position 1 and the ids at
    // 2 to 4; each number of ids is its own SQL text in the statement cache.
    marks.fill(QStringLiteral("?"), ids.size());
    const QString sql =
        QStringLiteral("UPDATE blocks SET dirty = 0, uploadedAt = ?, rejectedReason = NULL WHERE clientBlockId IN (")
        + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    write([&](sqlite::Connection& db) {
        auto st = db.prepare(sql);
        st.bind(1, dateText(at));
        for (int i = 0; i < ids.size(); ++i)
            st.bind(i + 2, ids.at(i));
        st.run();
    });
}

void Store::markRejected(const QList<BlockRejection>& rejections)
{
    write([&](sqlite::Connection& db) {
        // Clearing dirty keeps a rejected block out of later upload queries; refusedBlocks() finds
        // it again by its reason.
        auto st = db.prepare(QStringLiteral("UPDATE blocks SET dirty = 0, rejectedReason = ? WHERE clientBlockId = ?"));
        for (const BlockRejection& r : rejections) {
            bindAll(st, r.reason, r.id);
            st.run();
            st.reset();
        }
    });
}

QList<ActivityBlock> Store::refusedBlocks()
{
    return read([&](sqlite::Connection& db) {
        auto st = db.prepare(
            QStringLiteral("SELECT %1 FROM blocks WHERE rejectedReason IS NOT NULL AND dirty = 0 ORDER BY startedAt")
                .arg(blockList));
        return selectBlocks(st);
    });
}

void Store::setValue(const QJsonValue& value, const QString& key)
{
    const QByteArray bytes = cachedValue::encode(value);
    write([&](sqlite::Connection& db) {
        auto st = db.prepare(QStringLiteral("INSERT INTO kv(key, value, updatedAt) VALUES (?, ?, ?) ON CONFLICT(key) "
                                            "DO UPDATE SET value = excluded.value, updatedAt = excluded.updatedAt"));
        // On conflict the values of the insert become `excluded`, so an existing key gets the new
        // value and time in place.
        bindAll(st, key, bytes, dateText(m_clock.now()));
        st.run();
    });
}

std::optional<QJsonValue> Store::value(const QString& key)
{
    const auto bytes = read([&](sqlite::Connection& db) -> std::optional<QByteArray> {
        auto st = db.prepare(QStringLiteral("SELECT value FROM kv WHERE key = ?"));
        st.bind(1, key);
        // No row and a NULL value both count as absent.
        if (!st.step() || st.isNull(0))
            return std::nullopt;
        return st.blob(0);
    });
    if (!bytes)
        return std::nullopt;
    // Decoded after the lock has been released.
    return cachedValue::decode(*bytes, key);
}

int Store::purge(const QDateTime& olderThan)
{
    const QString cutoff = dateText(olderThan);
    // The start is bounded too: rows that ended before the cutoff started
    // before it, and so an index finds them.
    return write([&](sqlite::Connection& db) {
        auto sessions = db.prepare(QStringLiteral("DELETE FROM sessions WHERE startedAt < ? AND endedAt < ?"));
        bindAll(sessions, cutoff, cutoff);
        sessions.run();
        // Counted before the block statements run, because changes() reports only the last
        // statement.
        qint64 deleted = db.changes();

        QStringList ended;
        bool waiting = false;
        auto old = db.prepare(QStringLiteral("SELECT clientBlockId, dirty FROM blocks WHERE startedAt < ? AND endedAt < ?"));
        bindAll(old, cutoff, cutoff);
        // The old block ids are collected first; whether any of them is still dirty decides if the
        // costlier stretch check is needed.
        while (old.step()) {
            ended.append(old.text(0));
            waiting = waiting || old.integer(1) != 0;
        }
        // A block waiting for an upload it may have stays until it is sent,
        // and the rest of its stretch with it, so that it still may.
        QSet<QString> kept;
        // The check runs only when some old block is itself dirty; it then keeps every block of
        // any stretch with at least one uploadable block.
        if (waiting)
            for (const QList<ActivityBlock>& stretch : stretchesOfWaitingProjects(db))
                if (!uploadableOf(stretch).isEmpty())
                    for (const ActivityBlock& b : stretch)
                        kept.insert(b.clientBlockId);
        auto remove = db.prepare(QStringLiteral("DELETE FROM blocks WHERE clientBlockId = ?"));
        for (const QString& id : ended) {
            if (kept.contains(id))
                continue;
            remove.bind(1, id);
            remove.run();
            deleted += db.changes();
            remove.reset();
        }
        // Example: 5 old sessions and 4 old blocks, 2 of which are in a stretch with an uploadable
        // block, return 7.
        return int(deleted);
    });
}

void Store::deleteAllLocalData()
{
    write([](sqlite::Connection& db) {
        // Every table, so that data a newer table holds goes too; the order
        // of the tables does not matter when the keys are checked at commit.
        db.execute(QStringLiteral("PRAGMA defer_foreign_keys = ON"));
        for (const QString& table : dataTables(db))
            db.execute(QStringLiteral("DELETE FROM \"%1\"").arg(table));
    });
}

void Store::inOneTransaction(const std::function<void()>& work)
{
    QMutexLocker lock(&m_mutex);
    // A nested call runs inside the outer transaction.
    if (m_inTransaction) {
        work();
        return;
    }
    reopenIfReadOnly();
    Transaction tx(*m_db, Transaction::Kind::Write);
    // While this is set, read() and write() calls made from `work` run on this transaction instead
    // of opening their own.
    m_inTransaction = true;
    try {
        work();
    } catch (...) {
        // Cleared before rethrowing; the Transaction's destructor then rolls everything back.
        m_inTransaction = false;
        throw;
    }
    m_inTransaction = false;
    // The flag is already cleared, so if COMMIT fails the flag stays consistent while the
    // destructor rolls back.
    tx.commit();
}

void Store::vacuum()
{
    QMutexLocker lock(&m_mutex);
    reopenIfReadOnly();
    // Run directly rather than through write(), because SQLite refuses VACUUM inside a
    // transaction.
    m_db->execute(QStringLiteral("VACUUM"));
}

void Store::truncateLog()
{
    QMutexLocker lock(&m_mutex);
    // A reader of another process may hold an older snapshot for a moment;
    // the busy timeout waits for it.
    auto st = m_db->prepare(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    st.step();
    // The first result column is nonzero when the checkpoint could not finish because the log was
    // in use.
    if (st.integer(0) != 0)
        throw sqlite::DatabaseError(SQLITE_BUSY, QStringLiteral("the database's log is in use by another program"));
}

StoreCounts Store::counts()
{
    return read([](sqlite::Connection& db) {
        StoreCounts counts;
        // Both counts come from one read transaction, so they describe the same moment.
        for (auto [sql, count] : {std::pair{QStringLiteral("SELECT COUNT(*) FROM sessions"), &counts.sessions},
                                  std::pair{QStringLiteral("SELECT COUNT(*) FROM blocks"), &counts.blocks}}) {
            auto st = db.prepare(sql);
            st.step();
            *count = st.integer(0);
        }
        return counts;
    });
}

} // namespace daxo
