#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <mutex>
#include <optional>
#include <vector>

namespace daxo {

// An installed application as its desktop entry describes it.
struct DesktopEntry {
    QString id;              // file name without ".desktop", as the XDG rules form it
    QString name;            // the unlocalised Name, stable across languages
    QString startupWMClass;
    QString flatpakId;       // X-Flatpak
    QString executable;      // base name of the Exec program

    bool operator==(const DesktopEntry&) const = default;
};

// The desktop entries of the XDG application directories, read once on first
// use. Finds the entry of a window from its application id and WM_CLASS.
// Thread-safe.
class DesktopEntries {
public:
    // Directories in precedence order: the first entry of an id wins.
    explicit DesktopEntries(QStringList applicationDirs = defaultApplicationDirs());

    // $XDG_DATA_HOME and $XDG_DATA_DIRS (with their defaults), then the
    // Flatpak and Snap export directories, each with "applications".
    static QStringList defaultApplicationDirs();
    // $XDG_DATA_HOME, else ~/.local/share.
    static QString dataHome();
    // Parses the [Desktop Entry] group; absent when the file is not an
    // application entry or is hidden.
    static std::optional<DesktopEntry> parse(const QByteArray& text, const QString& id);

    // In order: the application id (GTK application id or Flatpak id), the
    // StartupWMClass, the desktop id or its last dotted part, the program name.
    std::optional<DesktopEntry> find(const QString& applicationId, const QString& wmInstance,
                                     const QString& wmClass) const;

private:
    void scan() const;

    QStringList m_dirs;
    mutable std::once_flag m_scanned;
    mutable std::vector<DesktopEntry> m_entries;
    // Lower-cased keys to indexes into m_entries.
    mutable QHash<QString, int> m_byId, m_byWmClass, m_byShortId, m_byExecutable;
};

} // namespace daxo
