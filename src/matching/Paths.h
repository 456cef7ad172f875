#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// File-system paths as window documents give them: a path or a file URL.
namespace daxo::paths {

// The non-empty components between slashes, outermost first.
QList<QStringView> components(QStringView path);
// The last component; "/" for the root alone, empty for an empty path.
QString lastComponent(const QString& path);
// The name without its last extension. Only a plausible one counts: a
// leading dot starts none, and what follows the last dot is at most ten
// characters without spaces ("Mr. Okafor notes" has no extension).
QStringView withoutExtension(QStringView name);
// Percent-decoded (unchanged when an escape is malformed), then without any
// "file://".
QString normalizedDocumentPath(const QString& path);
// The parts of a normalised path whose words count: the file name without its
// extension, then up to five enclosing directories from the innermost
// outwards. The root, "Users" and "Volumes" give none, nor does the user's
// home directory: homeDirectory, and /home/<name> whoever it belongs to (a
// login name in a path says nothing about a project). Views into
// normalizedPath.
QList<QStringView> wordParts(QStringView normalizedPath, QStringView homeDirectory);

} // namespace daxo::paths
