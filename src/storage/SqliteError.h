#pragma once

#include <QString>
#include <stdexcept>

namespace daxo::sqlite {

// A failed SQLite call, with SQLite's own message and extended result code.
class DatabaseError : public std::runtime_error {
public:
    DatabaseError(int code, const QString& message);
    int code() const { return m_code; }
    QString message() const { return m_message; }

private:
    int m_code;
    QString m_message;
};

// An update addressed a row that does not exist.
class RecordNotFoundError : public DatabaseError {
public:
    RecordNotFoundError(const QString& table, const QString& key);
};

} // namespace daxo::sqlite
