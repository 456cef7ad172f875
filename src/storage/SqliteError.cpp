/*
 * Builds the exceptions for failed SQLite calls; what() reads "SQLite error <code>: <message>",
 * and a missing record is reported under SQLITE_NOTFOUND.
 */
#include "storage/SqliteError.h"

#include <sqlite3.h>

namespace daxo::sqlite {

DatabaseError::DatabaseError(int code, const QString& message)
    : std::runtime_error(QStringLiteral("SQLite error %1: %2").arg(code).arg(message).toStdString())
    , m_code(code)
    , m_message(message)
{
}

RecordNotFoundError::RecordNotFoundError(const QString& table, const QString& key)
    : DatabaseError(SQLITE_NOTFOUND, QStringLiteral("Key not found in table %1: %2").arg(table, key))
{
}

} // namespace daxo::sqlite
