/*
 * Wraps a prepared SQLite statement in Statement and recycles it through StatementCache, keyed by
 * the exact SQL text. A Statement takes the handle kept for its SQL out of the cache, or prepares
 * a new one; binding, stepping and reading columns go straight to SQLite, and every failure throws
 * DatabaseError. When a Statement is destroyed, its handle is reset, unbound and given back, and
 * once the cache holds `capacity` handles it evicts the one returned longest ago. A Statement
 * holds the cache only weakly, so one that outlives its connection's cache finalizes its own
 * handle.
 */
#include "storage/SqliteStatement.h"

#include "storage/SqliteError.h"

#include <algorithm>
#include <sqlite3.h>

namespace daxo::sqlite {

Statement::Statement(sqlite3* db, const QString& sql, const std::shared_ptr<StatementCache>& cache)
    : m_db(db)
    , m_stmt(cache->take(sql))
    , m_sql(sql)
    , m_cache(cache)
{
    if (m_stmt)
        return;
    const QByteArray utf8 = sql.toUtf8();
    // PERSISTENT tells SQLite the statement will be kept for a long time, which matches its reuse
    // through the cache.
    const int rc = sqlite3_prepare_v3(m_db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &m_stmt,
                                      nullptr);
    if (rc != SQLITE_OK)
        fail(rc);
}

Statement::~Statement()
{
    if (!m_stmt)
        return;
    if (const auto cache = m_cache.lock()) {
        // Reset and unbound before going back, so the next taker starts at the first row with no
        // stale arguments.
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        cache->give(m_sql, m_stmt);
    } else {
        sqlite3_finalize(m_stmt);
    }
}

// The source's handle is set to null, so the source's destructor returns early and the handle is
// given back only once.
Statement::Statement(Statement&& other) noexcept
    : m_db(other.m_db)
    , m_stmt(std::exchange(other.m_stmt, nullptr))
    , m_sql(std::move(other.m_sql))
    , m_cache(std::move(other.m_cache))
{
}

void Statement::bind(int position, const Value& value)
{
    int rc = SQLITE_OK;
    if (std::holds_alternative<std::monostate>(value)) {
        rc = sqlite3_bind_null(m_stmt, position);
    } else if (const auto* i = std::get_if<qint64>(&value)) {
        rc = sqlite3_bind_int64(m_stmt, position, *i);
    } else if (const auto* d = std::get_if<double>(&value)) {
        rc = sqlite3_bind_double(m_stmt, position, *d);
    } else if (const auto* s = std::get_if<QString>(&value)) {
        const QByteArray utf8 = s->toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, because `utf8` is gone once this branch
        // ends.
        rc = sqlite3_bind_text64(m_stmt, position, utf8.constData(), sqlite3_uint64(utf8.size()),
                                 SQLITE_TRANSIENT, SQLITE_UTF8);
    } else if (const auto* b = std::get_if<QByteArray>(&value)) {
        // An empty blob must still be a blob, not NULL.
        rc = sqlite3_bind_blob64(m_stmt, position, b->isEmpty() ? "" : b->constData(), sqlite3_uint64(b->size()),
                                 SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK)
        fail(rc);
}

void Statement::bind(const char* name, const Value& value)
{
    const int position = sqlite3_bind_parameter_index(m_stmt, name);
    // Zero means no parameter has exactly this name, prefix included.
    if (position == 0)
        throw DatabaseError(SQLITE_RANGE, QStringLiteral("no parameter named %1").arg(QLatin1String(name)));
    bind(position, value);
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Any code other than ROW or DONE, such as a busy database or a constraint failure, throws.
    fail(rc);
}

void Statement::run()
{
    while (step()) {
    }
}

void Statement::reset() { sqlite3_reset(m_stmt); }

int Statement::columnCount() const { return sqlite3_column_count(m_stmt); }

bool Statement::isNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }

qint64 Statement::integer(int column) const { return sqlite3_column_int64(m_stmt, column); }

double Statement::real(int column) const { return sqlite3_column_double(m_stmt, column); }

QString Statement::text(int column) const { return QString::fromUtf8(textView(column)); }

QByteArray Statement::blob(int column) const
{
    const void* data = sqlite3_column_blob(m_stmt, column);
    return QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(m_stmt, column));
}

QByteArrayView Statement::textView(int column) const
{
    // The text is fetched before its byte count, the order in which the count describes the bytes
    // just fetched; a NULL cell gives an empty view.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return QByteArrayView(data, sqlite3_column_bytes(m_stmt, column));
}

void Statement::fail(int code) const
{
    throw DatabaseError(code, QString::fromUtf8(sqlite3_errmsg(m_db)));
}

StatementCache::~StatementCache()
{
    for (const Kept& kept : std::as_const(m_kept))
        sqlite3_finalize(kept.statement);
}

sqlite3_stmt* StatementCache::take(const QString& sql)
{
    const auto it = m_kept.constFind(sql);
    if (it == m_kept.cend())
        return nullptr;
    sqlite3_stmt* statement = it->statement;
    m_kept.erase(it);
    return statement;
}

void StatementCache::give(const QString& sql, sqlite3_stmt* statement)
{
    // Taken twice at once: one of them is enough.
    if (m_kept.contains(sql)) {
        sqlite3_finalize(statement);
        return;
    }
    // Eviction scans every entry for the smallest stamp: with 64 handles kept, a 65th distinct SQL
    // coming back finalizes the handle given back longest ago.
    if (m_kept.size() >= capacity) {
        const auto oldest = std::min_element(m_kept.cbegin(), m_kept.cend(),
                                             [](const Kept& a, const Kept& b) { return a.lastUse < b.lastUse; });
        sqlite3_finalize(oldest->statement);
        m_kept.erase(oldest);
    }
    // The stamp counts returns, so a larger lastUse means the handle was given back more recently.
    m_kept.insert(sql, {statement, ++m_uses});
}

} // namespace daxo::sqlite
