/*
 * Opens a SQLite handle and wraps it as Connection, which runs plain SQL and hands out Statements
 * from its shared StatementCache. Transaction wraps work on a Connection in BEGIN and COMMIT, and
 * its destructor rolls back unless commit() succeeded. Errors surface as DatabaseError.
 */
#include "storage/SqliteConnection.h"

#include "storage/SqliteError.h"

#include <sqlite3.h>

namespace daxo::sqlite {

Connection::Connection(const QString& path)
{
    // No URI parsing: a path is only ever a path.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
    // NOMUTEX turns off SQLite's own locking, which is why the owner must serialize access;
    // EXRESCODE makes failures report extended result codes.
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(m_db);
        throw DatabaseError(rc, message);
    }
}

Connection::~Connection()
{
    // The cache finalizes its statements first, so the handle closes with none of them open;
    // Statements still alive afterwards finalize their own.
    m_statements.reset();
    sqlite3_close_v2(m_db);
}

void Connection::execute(const QString& sql)
{
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw DatabaseError(rc, QString::fromUtf8(sqlite3_errmsg(m_db)));
}

Statement Connection::prepare(const QString& sql) { return Statement(m_db, sql, m_statements); }

qint64 Connection::changes() const { return sqlite3_changes64(m_db); }

void Connection::setBusyTimeout(int milliseconds) { sqlite3_busy_timeout(m_db, milliseconds); }

bool Connection::isReadOnly() const { return sqlite3_db_readonly(m_db, "main") == 1; }

Transaction::Transaction(Connection& connection, Kind kind)
    : m_connection(connection)
{
    m_connection.prepare(kind == Kind::Write ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN DEFERRED")).run();
}

Transaction::~Transaction()
{
    if (!m_open)
        return;
    try {
        m_connection.execute(QStringLiteral("ROLLBACK"));
    } catch (const DatabaseError&) {
        // SQLite may already have rolled back on its own (a full disk, say);
        // nothing is left to undo then.
    }
}

void Transaction::commit()
{
    m_connection.prepare(QStringLiteral("COMMIT")).run();
    // Set only after COMMIT succeeds: a failed COMMIT leaves the transaction open, and the
    // destructor rolls it back.
    m_open = false;
}

} // namespace daxo::sqlite
