#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Comparing version strings such as "1.4.1", "2.0-rc1" or "0.1.0-rc.1".
namespace daxo::version {

// The numbers of a version's core, the part before the first "-": pieces
// between dots (empty ones dropped), each the integer of its leading run of
// numeric characters, 0 when it has none or the run is not a 64-bit decimal
// number. "1.2.3-beta" gives 1, 2, 3.
QList<qint64> components(const QString& version);

// The dot-separated parts after the first "-"; empty for a release.
QStringList preRelease(const QString& version);

// Whether `candidate` is a later version than `reference`. Cores compare
// number by number, missing trailing numbers counting as 0 ("1.2" is
// "1.2.0"). Of one core, a pre-release is older than the release, and two
// pre-releases compare part by part: numbers as numbers and below words,
// words by their letters with the numbers inside them as numbers ("rc9" <
// "rc10"); when one runs out first it is the older.
bool isNewer(const QString& candidate, const QString& reference);

} // namespace daxo::version
