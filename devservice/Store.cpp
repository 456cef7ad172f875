/*
 * Wraps one SQLite connection for the whole service. The constructor narrows the file's
 * permissions, opens it in serialized mode, turns on foreign keys and migrates the schema in one
 * transaction. Every statement goes through query(), which binds SqlValue parameters by position
 * and copies each column into an SqlRow; queryOne() and run() build on it. A recursive mutex
 * guards the connection, and a Transaction holds it from BEGIN IMMEDIATE until commit or rollback.
 */
#include "Store.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

namespace daxo::devservice {
namespace {

// Runs after the column migrations on every start. Each CREATE is guarded by IF NOT EXISTS, so
// existing tables keep their rows, but the codes table is emptied each time and an old otps table
// is dropped.
const char* const schema = R"sql(
CREATE TABLE IF NOT EXISTS users (
  id INTEGER PRIMARY KEY,
  email TEXT NOT NULL UNIQUE,
  createdAt INTEGER NOT NULL,
  verifiedAt INTEGER
);
-- Codes are keyed with a secret of the running process: older ones can never match.
DROP TABLE IF EXISTS otps;
CREATE TABLE IF NOT EXISTS codes (
  userId INTEGER NOT NULL REFERENCES users(id),
  codeHash TEXT NOT NULL,
  expiresAt INTEGER NOT NULL,
  failures INTEGER NOT NULL DEFAULT 0
);
DELETE FROM codes;
CREATE INDEX IF NOT EXISTS codesByUser ON codes (userId);
CREATE TABLE IF NOT EXISTS codeRequests (
  email TEXT NOT NULL,
  client TEXT NOT NULL,
  at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS codeFailures (
  userId INTEGER NOT NULL,
  at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS tokens (
  hash TEXT PRIMARY KEY,
  userId INTEGER NOT NULL REFERENCES users(id),
  kind TEXT NOT NULL,
  expiresAt INTEGER NOT NULL,
  retiredAt INTEGER,
  signedInUs INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS devices (
  uuid TEXT PRIMARY KEY,
  userId INTEGER NOT NULL REFERENCES users(id),
  deviceKey TEXT NOT NULL,
  platform TEXT NOT NULL,
  name TEXT NOT NULL,
  appVersion TEXT,
  lastSeenAt INTEGER,
  revokedAt INTEGER,
  revokedUs INTEGER,
  UNIQUE (userId, deviceKey)
);
CREATE TABLE IF NOT EXISTS blocks (
  deviceUuid TEXT NOT NULL REFERENCES devices(uuid),
  clientBlockId TEXT NOT NULL,
  userId INTEGER NOT NULL REFERENCES users(id),
  startedAt INTEGER NOT NULL,
  endedAt INTEGER NOT NULL,
  appName TEXT NOT NULL,
  appCategory TEXT NOT NULL,
  folderUuid TEXT NOT NULL,
  confidence REAL NOT NULL,
  matchedTerms TEXT NOT NULL,
  documentBasename TEXT,
  receivedAt INTEGER NOT NULL,
  PRIMARY KEY (deviceUuid, clientBlockId)
);
CREATE INDEX IF NOT EXISTS blocksByUser ON blocks (userId, startedAt);
CREATE TABLE IF NOT EXISTS rules (
  uuid TEXT PRIMARY KEY,
  userId INTEGER NOT NULL REFERENCES users(id),
  kind TEXT NOT NULL,
  pattern TEXT NOT NULL,
  folderUuid TEXT,
  source TEXT NOT NULL,
  hitCount INTEGER NOT NULL DEFAULT 0,
  updatedAt INTEGER NOT NULL,
  position INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS folders (
  userId INTEGER NOT NULL REFERENCES users(id),
  uuid TEXT NOT NULL,
  name TEXT NOT NULL,
  propertyAddress TEXT,
  archived INTEGER NOT NULL DEFAULT 0,
  isTemplate INTEGER NOT NULL DEFAULT 0,
  position INTEGER NOT NULL,
  PRIMARY KEY (userId, uuid)
);
CREATE TABLE IF NOT EXISTS contacts (
  userId INTEGER NOT NULL REFERENCES users(id),
  uuid TEXT NOT NULL,
  name TEXT,
  address TEXT,
  addressLine1 TEXT,
  position INTEGER NOT NULL,
  PRIMARY KEY (userId, uuid)
);
CREATE TABLE IF NOT EXISTS companies (
  userId INTEGER NOT NULL REFERENCES users(id),
  uuid TEXT NOT NULL,
  name TEXT,
  addressLine1 TEXT,
  position INTEGER NOT NULL,
  PRIMARY KEY (userId, uuid)
);
CREATE TABLE IF NOT EXISTS appcast (
  id INTEGER PRIMARY KEY CHECK (id = 1),
  version TEXT NOT NULL,
  url TEXT NOT NULL,
  notes TEXT
);
)sql";

// Throws with SQLite's latest error message for db; a null handle means SQLite could not even
// allocate one.
[[noreturn]] void fail(sqlite3* db, const std::string& what)
{
    throw std::runtime_error(what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

} // namespace

// Throws unless the column holds text; values.at() also throws for an index past the row's last
// column.
std::string SqlRow::text(std::size_t i) const
{
    if (const auto* s = std::get_if<std::string>(&values.at(i)))
        return *s;
    throw std::runtime_error("column is not text");
}

std::optional<std::string> SqlRow::optText(std::size_t i) const
{
    if (isNull(i))
        return std::nullopt;
    return text(i);
}

std::int64_t SqlRow::integer(std::size_t i) const
{
    if (const auto* n = std::get_if<std::int64_t>(&values.at(i)))
        return *n;
    throw std::runtime_error("column is not an integer");
}

std::optional<std::int64_t> SqlRow::optInteger(std::size_t i) const
{
    if (isNull(i))
        return std::nullopt;
    return integer(i);
}

// Accepts a stored integer as well as a float and converts it; NULL or text throws from integer().
double SqlRow::real(std::size_t i) const
{
    if (const auto* d = std::get_if<double>(&values.at(i)))
        return *d;
    return static_cast<double>(integer(i));
}

SqlValue nullable(const std::optional<std::string>& value)
{
    return value ? SqlValue{*value} : SqlValue{nullptr};
}

SqlValue nullable(const std::optional<std::int64_t>& value)
{
    return value ? SqlValue{*value} : SqlValue{nullptr};
}

namespace {

// The file holds code and token digests and everyone's hours: only its owner
// may read it, also when it existed before.
void restrictToOwner(const std::string& path)
{
    // In-memory databases and SQLite URI names have no plain file whose mode could be changed.
    if (path == ":memory:" || path.rfind("file:", 0) == 0)
        return;
    // O_NOFOLLOW refuses a symbolic link as the last path part. The 0600 mode only applies when
    // open creates the file, so the fchmod that follows narrows a file that already existed.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return; // SQLite reports why the file cannot be used
    fchmod(fd, 0600);
    ::close(fd);
}

} // namespace

Store::Store(const std::string& path)
{
    restrictToOwner(path);
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    // SQLite may hand back a handle even when opening fails; it is closed before throwing, and
    // closing a null handle does nothing.
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw std::runtime_error("cannot open database " + path + ": " + message);
    }
    // Waits up to five seconds on a lock held by another connection to the same file instead of
    // failing at once with SQLITE_BUSY.
    sqlite3_busy_timeout(db_, 5000);
    exec("PRAGMA foreign_keys = ON");
    migrate();
}

Store::~Store()
{
    sqlite3_close(db_);
}

// Takes no lock itself: migrate() and Transaction call it while they hold mutex_.
void Store::exec(const std::string& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error("database error: " + message);
    }
}

bool Store::hasColumn(const std::string& table, const std::string& column)
{
    for (const SqlRow& row : query("SELECT name FROM pragma_table_info(?)", {table}))
        if (row.text(0) == column)
            return true;
    return false;
}

void Store::migrate()
{
    std::lock_guard lock(mutex_);
    // All changes sit in one transaction, so a failure leaves the file as it was.
    exec("BEGIN");
    try {
        // Files made before a column existed get it; what they hold keeps its meaning.
        if (hasColumn("users", "id") && !hasColumn("users", "verifiedAt"))
            exec("ALTER TABLE users ADD COLUMN verifiedAt INTEGER; UPDATE users SET verifiedAt = createdAt");
        if (hasColumn("tokens", "hash") && !hasColumn("tokens", "signedInUs"))
            exec("ALTER TABLE tokens ADD COLUMN signedInUs INTEGER NOT NULL DEFAULT 0");
        // Revocation times in seconds become microseconds at the end of that second: a revokedAt
        // of 10 gives a revokedUs of 10999999.
        if (hasColumn("devices", "uuid") && !hasColumn("devices", "revokedUs"))
            exec("ALTER TABLE devices ADD COLUMN revokedUs INTEGER; "
                 "UPDATE devices SET revokedUs = revokedAt * 1000000 + 999999 WHERE revokedAt IS NOT NULL");
        // Comes after the ALTERs because CREATE TABLE IF NOT EXISTS leaves an existing table's
        // columns unchanged.
        exec(schema);
        exec("COMMIT");
    } catch (...) {
        exec("ROLLBACK");
        throw;
    }
}

std::vector<SqlRow> Store::query(const std::string& sql, std::initializer_list<SqlValue> params)
{
    std::lock_guard lock(mutex_);
    sqlite3_stmt* stmt = nullptr;
    // Only the first statement in sql is compiled.
    if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK)
        fail(db_, "cannot prepare statement");
    // Finalizes the statement on every exit, including the throws from fail() below.
    struct Finalizer {
        sqlite3_stmt* s;
        ~Finalizer() { sqlite3_finalize(s); }
    } finalizer{stmt};

    int index = 1;
    for (const SqlValue& value : params) {
        int rc = SQLITE_OK;
        // Each variant alternative picks its binder. Strings are bound with SQLITE_TRANSIENT, so
        // SQLite takes its own copy of the bytes. SQLite numbers parameters from 1, in the order
        // of the ? marks.
        if (const auto* n = std::get_if<std::int64_t>(&value))
            rc = sqlite3_bind_int64(stmt, index, *n);
        else if (const auto* d = std::get_if<double>(&value))
            rc = sqlite3_bind_double(stmt, index, *d);
        else if (const auto* s = std::get_if<std::string>(&value))
            rc = sqlite3_bind_text(stmt, index, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
        else
            rc = sqlite3_bind_null(stmt, index);
        if (rc != SQLITE_OK)
            fail(db_, "cannot bind parameter");
        ++index;
    }

    std::vector<SqlRow> rows;
    // Steps until SQLITE_DONE. Any other result than a row, such as a constraint violation, throws
    // and drops the rows read so far.
    for (;;) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            fail(db_, "statement failed");
        SqlRow row;
        const int columns = sqlite3_column_count(stmt);
        for (int c = 0; c < columns; ++c) {
            // The type is read for each row, because SQLite types each value rather than each
            // column.
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                row.values.emplace_back(std::int64_t{sqlite3_column_int64(stmt, c)});
                break;
            case SQLITE_FLOAT:
                row.values.emplace_back(sqlite3_column_double(stmt, c));
                break;
            case SQLITE_NULL:
                row.values.emplace_back(nullptr);
                break;
            // Text and blob values both land here and are kept as the raw bytes of the reported
            // length.
            default: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                row.values.emplace_back(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, c))));
            }
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::optional<SqlRow> Store::queryOne(const std::string& sql, std::initializer_list<SqlValue> params)
{
    auto rows = query(sql, params);
    if (rows.empty())
        return std::nullopt;
    return std::move(rows.front());
}

int Store::run(const std::string& sql, std::initializer_list<SqlValue> params)
{
    // Holding the lock across both calls keeps another thread's statement from changing
    // sqlite3_changes() in between. Because the mutex is recursive, query() can lock it again.
    std::lock_guard lock(mutex_);
    query(sql, params);
    return sqlite3_changes(db_);
}

// lock_ is declared after store_ and so is taken before the body runs BEGIN IMMEDIATE, which
// claims the write lock at once rather than at the first write.
Store::Transaction::Transaction(Store& store)
    : store_(store), lock_(store.mutex_)
{
    store_.exec("BEGIN IMMEDIATE");
}

Store::Transaction::~Transaction()
{
    // Errors from ROLLBACK are swallowed because a destructor must not throw. The mutex is
    // released after this body, when lock_ is destroyed.
    if (!done_) {
        try {
            store_.exec("ROLLBACK");
        } catch (...) {
        }
    }
}

// If COMMIT throws, done_ stays false and the destructor rolls back.
void Store::Transaction::commit()
{
    store_.exec("COMMIT");
    done_ = true;
}

} // namespace daxo::devservice
