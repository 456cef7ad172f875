#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <memory>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace daxo::sqlite {

// One bound argument or cell: NULL, integer, real, text or blob.
using Value = std::variant<std::monostate, qint64, double, QString, QByteArray>;

class StatementCache;

// A prepared statement, taken from its connection's cache or prepared anew;
// it goes back to the cache, reset and unbound, when it goes out of scope,
// or is finalized when the cache is gone.
class Statement {
public:
    Statement(sqlite3* db, const QString& sql, const std::shared_ptr<StatementCache>& cache);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement& operator=(Statement&&) = delete;

    // Positions start at 1, as in SQL.
    void bind(int position, const Value& value);
    // A named argument such as ":id".
    void bind(const char* name, const Value& value);

    // Advances to the next row; false when the statement is done.
    bool step();
    // Steps to the end, for statements that return no rows.
    void run();
    // Makes the statement ready to run again; bindings are kept until rebound.
    void reset();

    // Columns start at 0.
    int columnCount() const;
    bool isNull(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    QString text(int column) const;
    QByteArray blob(int column) const;
    // The UTF-8 bytes of a text cell, valid until the next step.
    QByteArrayView textView(int column) const;

private:
    [[noreturn]] void fail(int code) const;

    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    QString m_sql;
    std::weak_ptr<StatementCache> m_cache;
};

// Prepared statements kept for reuse, so that SQL run again and again is
// parsed once: at most `capacity`, the least recently used going first.
// Finalizes what it holds when destroyed, before its connection closes.
class StatementCache {
public:
    static constexpr qsizetype capacity = 64;

    StatementCache() = default;
    ~StatementCache();
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    // The kept statement of this SQL, now the caller's; null when none is.
    sqlite3_stmt* take(const QString& sql);
    // Keeps a statement done with; finalizes it when one of the SQL is kept.
    void give(const QString& sql, sqlite3_stmt* statement);

private:
    struct Kept {
        sqlite3_stmt* statement;
        quint64 lastUse;
    };
    QHash<QString, Kept> m_kept;
    quint64 m_uses = 0;
};

} // namespace daxo::sqlite
