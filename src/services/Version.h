#pragma once

#include <QList>
#include <QString>

// Comparing dotted version strings such as "1.4.1" or "2.0-rc1".
namespace daxo::version {

// The numbers of a version: pieces between dots (empty ones dropped), each the
// integer of its leading run of numeric characters, 0 when it has none or the
// run is not a 64-bit decimal number. "1.2.3-beta" gives 1, 2, 3.
QList<qint64> components(const QString& version);

// Whether `candidate` is a later version than `reference`; missing trailing
// numbers count as 0, so "1.2" and "1.2.0" are the same version.
bool isNewer(const QString& candidate, const QString& reference);

} // namespace daxo::version
