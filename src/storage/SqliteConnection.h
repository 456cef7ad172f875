#pragma once

#include "storage/SqliteStatement.h"

#include <QString>
#include <memory>

struct sqlite3;

namespace daxo::sqlite {

// One connection to a database file (created when missing) or, for the path
// ":memory:", to a private in-memory database. Not thread-safe: the owner
// serializes access.
class Connection {
public:
    explicit Connection(const QString& path);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Runs one or more statements that take no arguments.
    void execute(const QString& sql);
    // Prepared once per connection and kept (within the cache's capacity).
    Statement prepare(const QString& sql);
    // Rows changed by the last INSERT, UPDATE or DELETE.
    qint64 changes() const;
    void setBusyTimeout(int milliseconds);
    // SQLite opens a file it may not write for reading only.
    bool isReadOnly() const;

private:
    sqlite3* m_db = nullptr;
    std::shared_ptr<StatementCache> m_statements = std::make_shared<StatementCache>();
};

// A transaction rolled back unless committed, so that an operation that
// throws leaves nothing behind.
class Transaction {
public:
    // Write takes the write lock at once, so a write never fails half-way
    // for want of it.
    enum class Kind { Read, Write };

    Transaction(Connection& connection, Kind kind);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    Connection& m_connection;
    bool m_open = true;
};

} // namespace daxo::sqlite
