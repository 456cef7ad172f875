#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace daxo::sqlite {

// One bound argument or cell: NULL, integer, real, text or blob.
using Value = std::variant<std::monostate, qint64, double, QString, QByteArray>;

// A prepared statement, finalized when it goes out of scope.
class Statement {
public:
    Statement(sqlite3* db, const QString& sql);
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
};

} // namespace daxo::sqlite
