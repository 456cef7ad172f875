#pragma once

#include <QString>
#include <QStringList>

// Comma-separated values as spreadsheets read them (RFC 4180).
namespace daxo::csv {

// The field as written: quoted, its quotes doubled, when it holds a comma, a
// quote or a line break, or begins or ends with a blank.
QString field(const QString& text);
// The fields joined by commas, without a line ending.
QString line(const QStringList& fields);

} // namespace daxo::csv
