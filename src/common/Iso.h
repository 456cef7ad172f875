#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// The one date form of every JSON body and cached value:
// internet date-time in UTC with whole seconds and a "Z" suffix.
namespace daxo::iso {

// Sub-second parts are dropped, never rounded.
QString format(const QDateTime& t);
// Reads exactly the form that format() writes; anything else is absent.
std::optional<QDateTime> parse(const QString& text);
// Whether format() writes the time in a form parse() reads back: a valid
// time whose UTC year has four digits (1 to 9999).
bool isWritable(const QDateTime& t);

} // namespace daxo::iso
