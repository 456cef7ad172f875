#include "capture/RecentFiles.h"

#include "capture/AtspiSearch.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <QXmlStreamReader>

namespace daxo {

namespace {

// Records far larger than any desktop writes are not read at all.
constexpr qint64 maxXbelBytes = 16 << 20;
constexpr qint64 maxKdeEntryBytes = 64 << 10;
constexpr int maxKdeEntries = 2000;

std::optional<QDateTime> xbelTime(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    // GLib writes microseconds, which Qt's ISO reading does not take.
    QString t = text.toString();
    static const QRegularExpression fraction(QStringLiteral(R"(\.\d+(?=Z$))"));
    t.remove(fraction);
    const QDateTime parsed = QDateTime::fromString(t, Qt::ISODate);
    if (parsed.isValid())
        return parsed;
    // Older records stamp applications in seconds since the epoch.
    bool ok = false;
    const qint64 seconds = text.toLongLong(&ok);
    return ok ? std::optional(QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC)) : std::nullopt;
}

void later(QDateTime& stamp, QStringView text)
{
    if (const auto t = xbelTime(text); t && (!stamp.isValid() || *t > stamp))
        stamp = *t;
}

// The name stands in the title as a whole: "plan.svg" is not in "myplan.svg".
bool showsName(const QString& title, const QString& name)
{
    for (qsizetype at = title.indexOf(name); at >= 0; at = title.indexOf(name, at + 1)) {
        const qsizetype end = at + name.size();
        const bool openBefore = at == 0 || !title.at(at - 1).isLetterOrNumber();
        const bool openAfter = end == title.size() || !title.at(end).isLetterOrNumber();
        if (openBefore && openAfter)
            return true;
    }
    return false;
}

QString processProgram(qint32 pid, const char* link)
{
    if (pid <= 0)
        return {};
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(link)))).fileName();
}

QString firstArgument(qint32 pid)
{
    if (pid <= 0)
        return {};
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!cmdline.open(QIODevice::ReadOnly))
        return {};
    const QByteArray args = cmdline.read(4096);
    return QFileInfo(QString::fromLocal8Bit(args.left(args.indexOf('\0')))).fileName();
}

} // namespace

namespace recent {

QString programOf(const QString& exec)
{
    QString command = exec;
    command.remove(u'\'').remove(u'"');
    const QString first = command.section(u' ', 0, 0, QString::SectionSkipEmpty);
    return QFileInfo(first).fileName();
}

std::vector<RecentFile> parseXbel(const QByteArray& text)
{
    std::vector<RecentFile> files;
    QXmlStreamReader xml(text);
    std::optional<RecentFile> current;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QXmlStreamAttributes a = xml.attributes();
            if (xml.name() == QLatin1String("bookmark")) {
                current.reset();
                if (const auto path = atspi::documentPathFromAddress(a.value(QLatin1String("href")).toString())) {
                    current = RecentFile{*path, {}, {}};
                    for (const char* key : {"added", "modified", "visited"})
                        later(current->visited, a.value(QLatin1String(key)));
                }
            } else if (current && xml.qualifiedName() == QLatin1String("bookmark:application")) {
                const QString program = programOf(a.value(QLatin1String("exec")).toString());
                if (!program.isEmpty() && !current->programs.contains(program))
                    current->programs.append(program);
                later(current->visited, a.value(QLatin1String("modified")));
                later(current->visited, a.value(QLatin1String("timestamp")));
            }
        } else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("bookmark")) {
            if (current && current->visited.isValid())
                files.push_back(std::move(*current));
            current.reset();
        }
    }
    return files;
}

std::optional<RecentFile> parseKdeEntry(const QByteArray& text, const QDateTime& written)
{
    bool inMainGroup = false;
    for (const QByteArray& rawLine : text.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.startsWith('[')) {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        const int eq = line.indexOf('=');
        if (!inMainGroup || eq <= 0)
            continue;
        const QByteArray key = line.left(eq).trimmed();
        if (key != "URL" && key != "URL[$e]")
            continue;
        QString address = QString::fromUtf8(line.mid(eq + 1).trimmed());
        if (key == "URL[$e]" && address.startsWith(QLatin1String("$HOME/")))
            address = QUrl::fromLocalFile(QDir::homePath() + address.mid(5)).toString(QUrl::FullyEncoded);
        if (const auto path = atspi::documentPathFromAddress(address))
            return RecentFile{*path, written, {}};
        return std::nullopt;
    }
    return std::nullopt;
}

std::vector<const RecentFile*> shownIn(const std::vector<RecentFile>& files, const QString& title)
{
    std::vector<const RecentFile*> shown;
    for (const RecentFile& file : files) {
        const QString name = QFileInfo(file.path).fileName();
        if (!name.isEmpty() && showsName(title, name))
            shown.push_back(&file);
    }
    return shown;
}

std::optional<QString> pick(const std::vector<const RecentFile*>& shown, const QStringList& frontPrograms)
{
    const RecentFile* best = nullptr;
    bool bestByFront = false;
    for (const RecentFile* file : shown) {
        bool byFront = false;
        for (const QString& program : file->programs)
            byFront = byFront || frontPrograms.contains(program, Qt::CaseInsensitive);
        if (!best || (byFront && !bestByFront) || (byFront == bestByFront && file->visited > best->visited)) {
            best = file;
            bestByFront = byFront;
        }
    }
    return best ? std::optional(best->path) : std::nullopt;
}

} // namespace recent

RecentFiles::RecentFiles(std::shared_ptr<const DesktopEntries> entries, QString dataHome)
    : m_entries(std::move(entries))
{
    m_xbel.path = dataHome + QStringLiteral("/recently-used.xbel");
    m_kde.path = dataHome + QStringLiteral("/RecentDocuments");
}

QStringList RecentFiles::programsOf(const FrontApplication& app) const
{
    QStringList programs;
    const auto add = [&](const QString& program) {
        if (!program.isEmpty() && !programs.contains(program.toLower()))
            programs.append(program.toLower());
    };
    add(processProgram(app.pid, "exe"));
    add(firstArgument(app.pid));
    if (app.bundleId) {
        // GTK applications record themselves under their application id
        // ("org.inkscape.Inkscape %u"), which is their desktop entry's id.
        add(*app.bundleId);
        if (m_entries)
            if (const auto entry = m_entries->find(*app.bundleId, {}, {}))
                add(entry->executable);
    }
    return programs;
}

void RecentFiles::refreshXbel()
{
    const QFileInfo info(m_xbel.path);
    const QDateTime stamp = info.exists() ? info.lastModified() : QDateTime();
    const qint64 size = info.exists() ? info.size() : -1;
    if (stamp == m_xbel.stamp && size == m_xbel.size)
        return;
    m_xbel.stamp = stamp;
    m_xbel.size = size;
    m_xbel.files.clear();
    QFile file(m_xbel.path);
    if (size > 0 && size <= maxXbelBytes && file.open(QIODevice::ReadOnly))
        m_xbel.files = recent::parseXbel(file.readAll());
}

void RecentFiles::refreshKde()
{
    // Entries are written by replacing them, which changes the folder.
    const QFileInfo info(m_kde.path);
    const QDateTime stamp = info.isDir() ? info.lastModified() : QDateTime();
    if (stamp == m_kde.stamp)
        return;
    m_kde.stamp = stamp;
    m_kde.files.clear();
    if (!stamp.isValid())
        return;
    QDirIterator it(m_kde.path, {QStringLiteral("*.desktop")}, QDir::Files);
    for (int n = 0; it.hasNext() && n < maxKdeEntries; ++n) {
        QFile file(it.next());
        const QFileInfo entry = it.fileInfo();
        if (entry.size() > maxKdeEntryBytes || !file.open(QIODevice::ReadOnly))
            continue;
        if (auto found = recent::parseKdeEntry(file.readAll(), entry.lastModified()))
            m_kde.files.push_back(std::move(*found));
    }
}

std::optional<QString> RecentFiles::documentFor(const FrontApplication& app, const QString& title)
{
    if (title.isEmpty())
        return std::nullopt;
    refreshXbel();
    refreshKde();
    // KDE's record names no application: there the title alone decides, as
    // it does among GTK's files of other applications.
    std::vector<const RecentFile*> shown = recent::shownIn(m_xbel.files, title);
    const std::vector<const RecentFile*> kde = recent::shownIn(m_kde.files, title);
    shown.insert(shown.end(), kde.begin(), kde.end());
    if (shown.empty())
        return std::nullopt;
    return recent::pick(shown, programsOf(app));
}

} // namespace daxo
