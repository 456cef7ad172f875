#include "storage/StoreSchema.h"

#include "storage/SqliteConnection.h"
#include "storage/SqliteError.h"
#include "storage/StoreRows.h"

#include "common/Clock.h"
#include "common/Rounding.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <sqlite3.h>

namespace daxo {

namespace {

struct Migration {
    const char* identifier;
    const char* sql;
    // Runs after the SQL, in the same transaction, for what SQL says badly;
    // it is given the account signed in while migrating.
    void (*then)(sqlite::Connection& db, const Account& signedIn) = nullptr;
};

QDateTime storedDate(const sqlite::Statement& st, int column)
{
    if (const auto date = dateFromText(st.textView(column)))
        return *date;
    throw sqlite::DatabaseError(SQLITE_MISMATCH, QStringLiteral("a stored date cannot be read"));
}

// A block's confidence is weighted over the seconds its sessions cover, not
// over its span: existing blocks get their covered seconds from their
// sessions (their span when none are left) and their confidence again.
void rebuildCoveredSeconds(sqlite::Connection& db, const Account&)
{
    QHash<QString, double> covered;
    auto sessions = db.prepare(QStringLiteral("SELECT blockId, startedAt, endedAt FROM sessions WHERE blockId IS NOT NULL"));
    while (sessions.step())
        covered[sessions.text(0)] += secondsBetween(storedDate(sessions, 1), storedDate(sessions, 2));

    auto blocks = db.prepare(
        QStringLiteral("SELECT clientBlockId, startedAt, endedAt, confidence, weightedConfidenceSeconds FROM blocks"));
    auto update = db.prepare(QStringLiteral("UPDATE blocks SET coveredSeconds = ?, confidence = ? WHERE clientBlockId = ?"));
    while (blocks.step()) {
        const QString id = blocks.text(0);
        const double seconds = covered.value(id, secondsBetween(storedDate(blocks, 1), storedDate(blocks, 2)));
        const double confidence = blocks.real(3) >= 1
            ? 1.0
            : roundHalfAwayFromZero(std::min(1.0, blocks.real(4) / std::max(1.0, seconds)), 2);
        update.bind(1, seconds);
        update.bind(2, confidence);
        update.bind(3, id);
        update.run();
        update.reset();
    }
}

// Work recorded before accounts were kept is the signed-in account's, or
// nobody's when nobody is signed in.
void giveRowsTo(sqlite::Connection& db, const Account& signedIn)
{
    if (!signedIn)
        return;
    for (const QString& sql : {QStringLiteral("UPDATE sessions SET account = ?"),
                               QStringLiteral("UPDATE blocks SET account = ?")}) {
        auto st = db.prepare(sql);
        st.bind(1, *signedIn);
        st.run();
    }
}

const Migration migrations[] = {
    {"v1", R"sql(
CREATE TABLE sessions (
  id TEXT PRIMARY KEY,
  appName TEXT NOT NULL,
  bundleId TEXT,
  title TEXT NOT NULL DEFAULT '',
  documentPath TEXT,
  url TEXT,
  startedAt DATETIME NOT NULL,
  endedAt DATETIME NOT NULL,
  isFullScreen BOOLEAN NOT NULL DEFAULT 0,
  folderUuid TEXT,
  confidence DOUBLE,
  matchedTerms TEXT NOT NULL DEFAULT '[]',
  documentBasename TEXT,
  basis TEXT,
  ignored BOOLEAN NOT NULL DEFAULT 0,
  blockId TEXT
);
CREATE INDEX sessions_on_startedAt ON sessions(startedAt);
CREATE INDEX sessions_on_folderUuid ON sessions(folderUuid);
CREATE INDEX sessions_on_blockId ON sessions(blockId);
CREATE TABLE blocks (
  clientBlockId TEXT PRIMARY KEY,
  startedAt DATETIME NOT NULL,
  endedAt DATETIME NOT NULL,
  appName TEXT NOT NULL,
  appCategory TEXT NOT NULL,
  folderUuid TEXT NOT NULL,
  confidence DOUBLE NOT NULL,
  matchedTerms TEXT NOT NULL DEFAULT '[]',
  documentBasename TEXT,
  weightedConfidenceSeconds DOUBLE NOT NULL DEFAULT 0,
  dirty BOOLEAN NOT NULL DEFAULT 1,
  uploadedAt DATETIME,
  rejectedReason TEXT
);
CREATE INDEX blocks_on_startedAt ON blocks(startedAt);
CREATE INDEX blocks_on_folderUuid ON blocks(folderUuid);
CREATE TABLE kv (
  key TEXT PRIMARY KEY,
  value BLOB NOT NULL,
  updatedAt DATETIME NOT NULL
);
)sql"},
    // The document's name read from a title, beside its path.
    {"v4-document-names", R"sql(
ALTER TABLE sessions ADD COLUMN documentName TEXT;
)sql"},
    {"v2-covered-seconds", R"sql(
ALTER TABLE blocks ADD COLUMN coveredSeconds DOUBLE NOT NULL DEFAULT 0;
CREATE INDEX blocks_on_endedAt_startedAt ON blocks(endedAt, startedAt);
)sql", &rebuildCoveredSeconds},
    // Unmatched work and a block's sessions are read in the order they were
    // worked, from the index alone: no pass over older history, no sort.
    {"v6-summary-indexes", R"sql(
DROP INDEX IF EXISTS sessions_on_folderUuid;
CREATE INDEX sessions_on_folderUuid_ignored_startedAt ON sessions(folderUuid, ignored, startedAt);
DROP INDEX IF EXISTS sessions_on_blockId;
CREATE INDEX sessions_on_blockId_startedAt ON sessions(blockId, startedAt);
)sql"},
    // Runs of work whose parts wait, and the account each row was recorded under.
    {"v3-runs-and-accounts", R"sql(
ALTER TABLE sessions ADD COLUMN account TEXT;
ALTER TABLE sessions ADD COLUMN pending BOOLEAN NOT NULL DEFAULT 0;
ALTER TABLE blocks ADD COLUMN account TEXT;
CREATE INDEX sessions_pending_on_startedAt ON sessions(startedAt) WHERE pending = 1;
)sql",
     &giveRowsTo},
    // An account's unmatched work is counted from an index alone and only
    // its rows are looked up; the spans of its settled sessions (the day's
    // timeline) are read from an index alone. Each index holds every column
    // its reads name, its condition's too, which cost next to nothing there.
    {"v7-account-indexes", R"sql(
DROP INDEX IF EXISTS sessions_on_folderUuid_ignored_startedAt;
CREATE INDEX sessions_unmatched_on_account_startedAt ON sessions(account, startedAt, folderUuid, ignored, pending)
  WHERE folderUuid IS NULL AND ignored = 0 AND pending = 0;
CREATE INDEX sessions_settled_on_account_startedAt
  ON sessions(account, startedAt, endedAt, folderUuid, ignored, pending) WHERE pending = 0;
)sql"},
};

const QString bookkeepingTable = QStringLiteral("daxo_migrations");

QSet<QString> appliedMigrations(sqlite::Connection& db)
{
    QSet<QString> applied;
    auto st = db.prepare(QStringLiteral("SELECT identifier FROM %1").arg(bookkeepingTable));
    while (st.step())
        applied.insert(st.text(0));
    return applied;
}

void refuseUnknownMigrations(const QSet<QString>& applied)
{
    QSet<QString> unknown = applied;
    for (const Migration& m : migrations)
        unknown.remove(QString::fromLatin1(m.identifier));
    if (!unknown.isEmpty()) {
        QStringList names = unknown.values();
        names.sort();
        throw sqlite::DatabaseError(SQLITE_ERROR,
                                    QStringLiteral("the database was written by a newer version of DAXO Activity "
                                                   "(unknown schema %1)")
                                        .arg(names.join(QStringLiteral(", "))));
    }
}

// Reads only. An empty file is a new database; one with tables but without
// our bookkeeping belongs to something else and is not ours to change.
// Returns the migrations already applied.
QSet<QString> checkCompatible(sqlite::Connection& db)
{
    sqlite::Transaction tx(db, sqlite::Transaction::Kind::Read);
    // Reading the schema is what fails, with "file is not a database", for
    // a file that is not SQLite at all.
    auto st = db.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"));
    bool hasObjects = false;
    bool hasBookkeeping = false;
    while (st.step()) {
        hasObjects = true;
        hasBookkeeping = hasBookkeeping || st.text(0) == bookkeepingTable;
    }
    if (hasObjects && !hasBookkeeping)
        throw sqlite::DatabaseError(SQLITE_NOTADB, QStringLiteral("the file is a database of another application"));
    const QSet<QString> applied = hasBookkeeping ? appliedMigrations(db) : QSet<QString>();
    refuseUnknownMigrations(applied);
    tx.commit();
    return applied;
}

bool isComplete(const QSet<QString>& applied)
{
    return std::all_of(std::begin(migrations), std::end(migrations),
                       [&](const Migration& m) { return applied.contains(QString::fromLatin1(m.identifier)); });
}

void migrate(sqlite::Connection& db, const Account& signedIn)
{
    sqlite::Transaction tx(db, sqlite::Transaction::Kind::Write);
    db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (identifier TEXT NOT NULL PRIMARY KEY)").arg(bookkeepingTable));
    // Read again under the write lock: another process may have migrated
    // the file since the check.
    const QSet<QString> applied = appliedMigrations(db);
    refuseUnknownMigrations(applied);
    for (const Migration& m : migrations) {
        if (applied.contains(QString::fromLatin1(m.identifier)))
            continue;
        db.execute(QString::fromUtf8(m.sql));
        if (m.then)
            m.then(db, signedIn);
        auto record = db.prepare(QStringLiteral("INSERT INTO %1 (identifier) VALUES (?)").arg(bookkeepingTable));
        record.bind(1, QString::fromLatin1(m.identifier));
        record.run();
    }
    tx.commit();
}

} // namespace

void prepareStoreDatabase(sqlite::Connection& db, const Account& signedIn)
{
    // Another process (daxoctl, a second instance) may hold the write lock
    // briefly; wait for it rather than fail, but never freeze the caller
    // for long.
    db.setBusyTimeout(2000);
    const bool upToDate = isComplete(checkCompatible(db));
    // WAL: a commit is one append to the log, so a process killed at any
    // moment leaves the file consistent and every committed transaction in
    // it; readers in other processes do not block the writer.
    db.execute(QStringLiteral("PRAGMA journal_mode = WAL"));
    db.execute(QStringLiteral("PRAGMA synchronous = NORMAL"));
    db.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    // Deleted rows are overwritten, in the file and in the log, rather than
    // left readable in free pages.
    db.execute(QStringLiteral("PRAGMA secure_delete = ON"));
    // An up-to-date file is opened without taking the write lock, so that
    // opening it beside a running application never waits.
    if (!upToDate)
        migrate(db, signedIn);
}

QStringList dataTables(sqlite::Connection& db)
{
    auto st = db.prepare(QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite%' "
                                        "AND name != ? ORDER BY rowid"));
    st.bind(1, bookkeepingTable);
    QStringList tables;
    while (st.step())
        tables.append(st.text(0));
    return tables;
}

} // namespace daxo
