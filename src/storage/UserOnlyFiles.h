#pragma once

#include <QString>

// Files of ours that hold what the user did or synced are readable by the
// user alone, from the moment they exist.
namespace daxo::userOnly {

// Creates each missing directory of path as user-only (mode 0700).
void makeDirectories(const QString& path);
// Creates the file as user-only (mode 0600) when it does not exist yet.
void createFile(const QString& path);

} // namespace daxo::userOnly
