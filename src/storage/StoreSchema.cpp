#include "storage/StoreSchema.h"

#include "storage/SqliteConnection.h"
#include "storage/SqliteError.h"

#include <QSet>
#include <algorithm>
#include <sqlite3.h>

namespace daxo {

namespace {

struct Migration {
    const char* identifier;
    const char* sql;
};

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

void migrate(sqlite::Connection& db)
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
        auto record = db.prepare(QStringLiteral("INSERT INTO %1 (identifier) VALUES (?)").arg(bookkeepingTable));
        record.bind(1, QString::fromLatin1(m.identifier));
        record.run();
    }
    tx.commit();
}

} // namespace

void prepareStoreDatabase(sqlite::Connection& db)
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
    // An up-to-date file is opened without taking the write lock, so that
    // opening it beside a running application never waits.
    if (!upToDate)
        migrate(db);
}

} // namespace daxo
