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

QString joined(auto columns, const char* format)
{
    QStringList parts;
    for (const char* c : columns)
        parts.append(QString::fromLatin1(format).arg(QLatin1String(c)));
    return parts.join(QStringLiteral(", "));
}

// Every column but the first (the key) as "c = :c", for UPDATE ... SET.
QString assignments(auto columns)
{
    QStringList parts;
    for (auto it = std::next(columns.begin()); it != columns.end(); ++it)
        parts.append(QStringLiteral("%1 = :%1").arg(QLatin1String(*it)));
    return parts.join(QStringLiteral(", "));
}

const QString sessionList = joined(sessionColumns, "%1");
const QString blockList = joined(blockColumns, "%1");
const QString insertSessionSql =
    QStringLiteral("INSERT INTO sessions (%1) VALUES (%2)").arg(sessionList, joined(sessionColumns, ":%1"));
const QString updateSessionSql =
    QStringLiteral("UPDATE sessions SET %1 WHERE id = :id").arg(assignments(sessionColumns));
const QString insertBlockSql =
    QStringLiteral("INSERT INTO blocks (%1) VALUES (%2)").arg(blockList, joined(blockColumns, ":%1"));
const QString updateBlockSql =
    QStringLiteral("UPDATE blocks SET %1 WHERE clientBlockId = :clientBlockId").arg(assignments(blockColumns));

template<typename Columns, typename Values>
void bindNamed(sqlite::Statement& st, const Columns& columns, const Values& values)
{
    for (size_t i = 0; i < columns.size(); ++i)
        st.bind((":" + std::string(columns[i])).c_str(), values[i]);
}

template<typename... Args>
void bindAll(sqlite::Statement& st, const Args&... args)
{
    int position = 0;
    (st.bind(++position, sqlite::Value(args)), ...);
}

// `where` takes one argument.
QList<Session> selectSessions(sqlite::Connection& db, const QString& where, const sqlite::Value& argument)
{
    // Sized first: growing a list of thousands of sessions step by step
    // costs more than counting them.
    auto count = db.prepare(QStringLiteral("SELECT COUNT(*) FROM sessions WHERE %1").arg(where));
    count.bind(1, argument);
    count.step();
    QList<Session> result;
    result.reserve(count.integer(0));

    auto st = db.prepare(QStringLiteral("SELECT %1 FROM sessions WHERE %2 ORDER BY startedAt").arg(sessionList, where));
    st.bind(1, argument);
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
        auto st = db.prepare(updateSessionSql);
        bindNamed(st, sessionColumns, cellValues(SessionRow::from(session)));
        st.run();
        if (db.changes() == 0)
            throw sqlite::RecordNotFoundError(QStringLiteral("sessions"), QStringLiteral("id = %1").arg(session.id));
    }
}

// The blocks of every project that has a block waiting for upload, in
// stretches of work: whether a block may be uploaded depends on its stretch.
QList<QList<ActivityBlock>> stretchesOfWaitingProjects(sqlite::Connection& db)
{
    auto st = db.prepare(QStringLiteral("SELECT %1 FROM blocks WHERE folderUuid IN "
                                        "(SELECT folderUuid FROM blocks WHERE dirty = 1) ORDER BY startedAt")
                             .arg(blockList));
    return BlockBuilder::stretches(selectBlocks(st));
}

// All bounds are inclusive.
bool mayUpload(const ActivityBlock& b, bool stretchReachesMinimum)
{
    if (!b.dirty || secondsBetween(b.startedAt, b.endedAt) > Store::maxUploadSeconds)
        return false;
    // A block the ledger holds is sent again whatever it became, cut
    // shorter or less sure, so that the ledger does not keep its old hours.
    if (b.uploadedAt)
        return true;
    return b.confidence >= Store::minUploadConfidence && stretchReachesMinimum;
}

// The blocks of the stretch that may be uploaded.
QList<ActivityBlock> uploadableOf(const QList<ActivityBlock>& stretch)
{
    const bool reaches = BlockBuilder::stretchSeconds(stretch) >= Store::minUploadStretchSeconds;
    QList<ActivityBlock> result;
    for (const ActivityBlock& b : stretch)
        if (mayUpload(b, reaches))
            result.append(b);
    return result;
}

void upsertBlocks(sqlite::Connection& db, const QList<ActivityBlock>& blocks)
{
    for (const ActivityBlock& block : blocks) {
        const auto values = cellValues(BlockRow::from(block));
        auto update = db.prepare(updateBlockSql);
        bindNamed(update, blockColumns, values);
        update.run();
        if (db.changes() > 0)
            continue;
        auto insert = db.prepare(insertBlockSql);
        bindNamed(insert, blockColumns, values);
        insert.run();
    }
}

} // namespace

Store::Store(const std::optional<QString>& path, const Clock& clock)
    : m_path(path ? *path : defaultPath())
    , m_clock(clock)
{
    // SQLite gives its log files the mode of the database file.
    if (m_path != memoryPath && !QFileInfo::exists(m_path))
        userOnly::createFile(m_path);
    m_db = std::make_unique<sqlite::Connection>(m_path);
    prepareStoreDatabase(*m_db);
}

Store::~Store() = default;

QString Store::defaultPath()
{
    QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataHome.isEmpty())
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    const QString dir = dataHome + QStringLiteral("/DAXO Activity");
    userOnly::makeDirectories(dir);
    ::chmod(QFile::encodeName(dir).constData(), 0700);
    return dir + QStringLiteral("/activity.sqlite");
}

template<typename Operation>
auto Store::read(Operation operation)
{
    QMutexLocker lock(&m_mutex);
    Transaction tx(*m_db, Transaction::Kind::Read);
    auto result = operation(*m_db);
    tx.commit();
    return result;
}

void Store::reopenIfReadOnly()
{
    if (!m_db->isReadOnly())
        return;
    try {
        auto db = std::make_unique<sqlite::Connection>(m_path);
        prepareStoreDatabase(*db);
        m_db = std::move(db);
    } catch (const sqlite::DatabaseError&) {
        // Still unusable: the write on the old connection says why.
    }
}

template<typename Operation>
auto Store::write(Operation operation)
{
    QMutexLocker lock(&m_mutex);
    reopenIfReadOnly();
    Transaction tx(*m_db, Transaction::Kind::Write);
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

void Store::insert(const Session& session, const QList<ActivityBlock>& blocks, const QList<Session>& relinked)
{
    const auto values = cellValues(SessionRow::from(session));
    write([&](sqlite::Connection& db) {
        upsertBlocks(db, blocks);
        updateSessions(db, relinked);
        auto st = db.prepare(insertSessionSql);
        bindNamed(st, sessionColumns, values);
        st.run();
    });
}

void Store::update(const Session& session, const QList<ActivityBlock>& blocks, const QList<Session>& relinked)
{
    write([&](sqlite::Connection& db) {
        upsertBlocks(db, blocks);
        updateSessions(db, relinked);
        updateSessions(db, {session});
    });
}

QList<Session> Store::unattributedSessions(const QDateTime& since)
{
    return read([&](sqlite::Connection& db) {
        return selectSessions(db, QStringLiteral("startedAt >= ? AND folderUuid IS NULL AND ignored = 0"),
                              dateText(since));
    });
}

QList<Session> Store::sessions(const QDateTime& since)
{
    return read([&](sqlite::Connection& db) { return selectSessions(db, QStringLiteral("startedAt >= ?"), dateText(since)); });
}

QList<Session> Store::sessionsOfBlock(const QString& clientBlockId)
{
    return read([&](sqlite::Connection& db) { return selectSessions(db, QStringLiteral("blockId = ?"), clientBlockId); });
}

void Store::upsert(const ActivityBlock& block)
{
    write([&](sqlite::Connection& db) { upsertBlocks(db, {block}); });
}

QList<ActivityBlock> Store::blocks(const QDateTime& since, const std::optional<QDateTime>& until)
{
    return read([&](sqlite::Connection& db) {
        auto st = db.prepare(QStringLiteral("SELECT %1 FROM blocks WHERE startedAt >= ?%2 ORDER BY startedAt")
                                 .arg(blockList, until ? QStringLiteral(" AND startedAt < ?") : QString()));
        st.bind(1, dateText(since));
        if (until)
            st.bind(2, dateText(*until));
        return selectBlocks(st);
    });
}

QList<ActivityBlock> Store::blocksMeeting(const QDateTime& from, const QDateTime& to)
{
    return read([&](sqlite::Connection& db) {
        // By their end: the blocks near now are few, and the start is read from
        // the index, not from each row. Sorted here: SQLite would copy every
        // row into a sorter.
        auto st = db.prepare(QStringLiteral("SELECT %1 FROM blocks INDEXED BY blocks_on_endedAt_startedAt "
                                            "WHERE endedAt >= ? AND startedAt <= ?")
                                 .arg(blockList));
        bindAll(st, dateText(from), dateText(to));
        QList<ActivityBlock> blocks = selectBlocks(st);
        std::stable_sort(blocks.begin(), blocks.end(),
                         [](const ActivityBlock& a, const ActivityBlock& b) { return a.startedAt < b.startedAt; });
        return blocks;
    });
}

QList<ActivityBlock> Store::dirtyUploadableBlocks(int limit)
{
    const auto stretches = read([&](sqlite::Connection& db) { return stretchesOfWaitingProjects(db); });
    // The limit applies after the filter, so blocks that may not be uploaded
    // never crowd out those that may.
    QList<ActivityBlock> uploadable;
    for (const QList<ActivityBlock>& stretch : stretches)
        uploadable.append(uploadableOf(stretch));
    std::stable_sort(uploadable.begin(), uploadable.end(),
                     [](const ActivityBlock& a, const ActivityBlock& b) { return a.startedAt < b.startedAt; });
    return uploadable.mid(0, std::max(limit, 0));
}

void Store::markUploaded(const QStringList& ids, const QDateTime& at)
{
    if (ids.isEmpty())
        return;
    QStringList marks;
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
        bindAll(st, key, bytes, dateText(m_clock.now()));
        st.run();
    });
}

std::optional<QJsonValue> Store::value(const QString& key)
{
    const auto bytes = read([&](sqlite::Connection& db) -> std::optional<QByteArray> {
        auto st = db.prepare(QStringLiteral("SELECT value FROM kv WHERE key = ?"));
        st.bind(1, key);
        if (!st.step() || st.isNull(0))
            return std::nullopt;
        return st.blob(0);
    });
    if (!bytes)
        return std::nullopt;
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
        qint64 deleted = db.changes();

        QStringList ended;
        bool waiting = false;
        auto old = db.prepare(QStringLiteral("SELECT clientBlockId, dirty FROM blocks WHERE startedAt < ? AND endedAt < ?"));
        bindAll(old, cutoff, cutoff);
        while (old.step()) {
            ended.append(old.text(0));
            waiting = waiting || old.integer(1) != 0;
        }
        // A block waiting for an upload it may have stays until it is sent,
        // and the rest of its stretch with it, so that it still may.
        QSet<QString> kept;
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

void Store::vacuum()
{
    QMutexLocker lock(&m_mutex);
    reopenIfReadOnly();
    m_db->execute(QStringLiteral("VACUUM"));
}

void Store::truncateLog()
{
    QMutexLocker lock(&m_mutex);
    // A reader of another process may hold an older snapshot for a moment;
    // the busy timeout waits for it.
    auto st = m_db->prepare(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    st.step();
    if (st.integer(0) != 0)
        throw sqlite::DatabaseError(SQLITE_BUSY, QStringLiteral("the database's log is in use by another program"));
}

StoreCounts Store::counts()
{
    return read([](sqlite::Connection& db) {
        StoreCounts counts;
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
