#pragma once

#include <QString>
#include <QStringList>

// File-system paths as window documents give them: a path or a file URL.
namespace daxo::paths {

// The non-empty components between slashes, outermost first.
QStringList components(const QString& path);
// The last component; "/" for the root alone, empty for an empty path.
QString lastComponent(const QString& path);
// The name without its last extension. Only a plausible one counts: a
// leading dot starts none, and what follows the last dot is at most ten
// characters without spaces ("Mr. Okafor notes" has no extension).
QString withoutExtension(const QString& name);
// Percent-decoded (unchanged when an escape is malformed), then without any
// "file://".
QString normalizedDocumentPath(const QString& path);

} // namespace daxo::paths
