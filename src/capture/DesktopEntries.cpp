#include "capture/DesktopEntries.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace daxo {

QString DesktopEntries::dataHome()
{
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    return dataHome.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : dataHome;
}

QStringList DesktopEntries::defaultApplicationDirs()
{
    const QString dataHome = DesktopEntries::dataHome();
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty())
        dataDirs = QStringLiteral("/usr/local/share:/usr/share");

    QStringList bases{dataHome};
    bases += dataDirs.split(u':', Qt::SkipEmptyParts);
    // Flatpak and Snap add these to XDG_DATA_DIRS only in sessions started
    // after their installation.
    bases += {dataHome + QStringLiteral("/flatpak/exports/share"), QStringLiteral("/var/lib/flatpak/exports/share"),
              QStringLiteral("/var/lib/snapd/desktop")};
    QStringList dirs;
    for (const QString& base : bases) {
        const QString dir = QDir::cleanPath(base + QStringLiteral("/applications"));
        if (!dirs.contains(dir))
            dirs << dir;
    }
    return dirs;
}

DesktopEntries::DesktopEntries(QStringList applicationDirs) : m_dirs(std::move(applicationDirs)) {}

std::optional<DesktopEntry> DesktopEntries::parse(const QByteArray& text, const QString& id)
{
    DesktopEntry entry;
    entry.id = id;
    bool inMainGroup = false;
    QString type, exec;
    bool hidden = false;
    for (const QByteArray& rawLine : text.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inMainGroup)
            continue;
        const int eq = line.indexOf('=');
        if (eq <= 0)
            continue;
        const QByteArray key = line.left(eq).trimmed();
        const QString value = QString::fromUtf8(line.mid(eq + 1).trimmed());
        if (key == "Name")
            entry.name = value;
        else if (key == "StartupWMClass")
            entry.startupWMClass = value;
        else if (key == "X-Flatpak")
            entry.flatpakId = value;
        else if (key == "Type")
            type = value;
        else if (key == "Exec")
            exec = value;
        else if (key == "Hidden")
            hidden = value == QLatin1String("true");
    }
    if (hidden || (!type.isEmpty() && type != QLatin1String("Application")))
        return std::nullopt;
    // The program is the first word of Exec; "env VAR=x prog" and Flatpak's
    // "flatpak run … id" launchers name no program of their own.
    const QStringList words = exec.split(u' ', Qt::SkipEmptyParts);
    if (!words.isEmpty()) {
        const QString program = QFileInfo(words.first()).fileName();
        if (program != QLatin1String("env") && program != QLatin1String("flatpak"))
            entry.executable = program;
    }
    return entry;
}

void DesktopEntries::scan() const
{
    QSet<QString> seen;
    for (const QString& dir : m_dirs) {
        QDirIterator it(dir, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QString id = QDir(dir).relativeFilePath(path);
            id.chop(int(qstrlen(".desktop")));
            id.replace(u'/', u'-');
            if (seen.contains(id))
                continue;   // a directory earlier in the list decides
            seen.insert(id);
            QFile file(path);
            if (file.size() > 1 << 20 || !file.open(QIODevice::ReadOnly))
                continue;
            auto entry = parse(file.readAll(), id);
            if (!entry)
                continue;
            const int index = int(m_entries.size());
            m_entries.push_back(*entry);
            const auto add = [index](QHash<QString, int>& map, const QString& key) {
                if (!key.isEmpty() && !map.contains(key.toLower()))
                    map.insert(key.toLower(), index);
            };
            add(m_byId, entry->id);
            add(m_byId, entry->flatpakId);
            add(m_byWmClass, entry->startupWMClass);
            add(m_byShortId, entry->id.section(u'.', -1));
            add(m_byExecutable, entry->executable);
        }
    }
}

std::optional<DesktopEntry> DesktopEntries::find(const QString& applicationId, const QString& wmInstance,
                                                 const QString& wmClass) const
{
    std::call_once(m_scanned, [this] { scan(); });
    const auto lookup = [this](const QHash<QString, int>& map, const QString& key) -> std::optional<DesktopEntry> {
        if (key.isEmpty())
            return std::nullopt;
        const auto it = map.constFind(key.toLower());
        if (it == map.cend())
            return std::nullopt;
        return m_entries[size_t(*it)];
    };
    for (const auto& [map, key] : {std::pair{&m_byId, applicationId}, {&m_byWmClass, wmClass},
                                   {&m_byWmClass, wmInstance}, {&m_byId, wmInstance}, {&m_byId, wmClass},
                                   {&m_byShortId, wmInstance}, {&m_byShortId, wmClass},
                                   {&m_byExecutable, wmInstance}}) {
        if (auto entry = lookup(*map, key))
            return entry;
    }
    return std::nullopt;
}

} // namespace daxo
