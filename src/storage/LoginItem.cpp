/*
 * Manages an XDG autostart desktop file that starts the application at login. Enabling writes a
 * fresh entry through QSaveFile, with the executable quoted for Exec and escaped for TryExec.
 * Disabling deletes the file. isEnabled reads the file back line by line, so the state lives only
 * in the file and nothing is cached between calls.
 */
#include "storage/LoginItem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace daxo {

namespace {

const QString applicationBinary = QStringLiteral("daxo-activity");

// The sentence names the path (%1) and the reason (%2).
QString describe(const char* sentence, const QString& path, const QString& reason)
{
    // The sentence literals are marked with QT_TRANSLATE_NOOP where they are used, so they can be
    // extracted, and are translated here in the same "LoginItem" context. Paths are shown with
    // native separators.
    return QCoreApplication::translate("LoginItem", sentence).arg(QDir::toNativeSeparators(path), reason);
}

// The general escapes of a string value, undone before anything else.
QString stringValue(const QString& text)
{
    // Each character is handled once, so the backslashes added for newline, tab and carriage
    // return are never escaped again.
    QString value;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\': value += QStringLiteral("\\\\"); break;
        case '\n': value += QStringLiteral("\\n"); break;
        case '\t': value += QStringLiteral("\\t"); break;
        case '\r': value += QStringLiteral("\\r"); break;
        default: value += c;
        }
    }
    return value;
}

} // namespace

LoginItem::LoginItem(QString entryPath, QString executable)
    : m_entryPath(std::move(entryPath)), m_executable(std::move(executable))
{
}

QString LoginItem::defaultEntryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/autostart/") + applicationBinary + QStringLiteral(".desktop");
}

QString LoginItem::defaultExecutable()
{
    const QString self = QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                                      : QString();
    // Without a QCoreApplication the path is empty, its file name does not match, and the bare
    // name is returned.
    return QFileInfo(self).fileName() == applicationBinary ? self : applicationBinary;
}

QString LoginItem::execValue(const QString& program)
{
    // Quoted as one argument; inside quotes ", `, $ and \ take a backslash,
    // and % is a field code unless doubled.
    QString quoted;
    // Example: /opt/a b$% becomes "/opt/a b\$%%" after quoting, and stringValue then doubles the
    // backslash to "/opt/a b\\$%%".
    for (const QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    return stringValue(u'"' + quoted + u'"');
}

bool LoginItem::isEnabled() const
{
    QFile file(m_entryPath);
    // A missing or unreadable file counts as disabled.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    bool inMainGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'[')) {
            // Every group header switches this flag, so keys under any other group are ignored.
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (!inMainGroup || eq < 0)
            continue;
        // Key and value are trimmed, so "Hidden = true" counts. The values must still match
        // exactly, so "True" does not.
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("Hidden") && value == QLatin1String("true"))
            return false;
        if (key == QLatin1String("X-GNOME-Autostart-enabled") && value == QLatin1String("false"))
            return false;
    }
    // A file with neither key, or with no [Desktop Entry] group at all, counts as enabled.
    return true;
}

void LoginItem::setEnabled(bool enabled) const
{
    if (!enabled) {
        QFile file(m_entryPath);
        // Disabling when no file exists is not an error.
        if (file.exists() && !file.remove())
            throw LoginItemError(describe(QT_TRANSLATE_NOOP("LoginItem", "Could not remove \"%1\": %2."), m_entryPath,
                                          file.errorString()));
        return;
    }
    const QString folder = QFileInfo(m_entryPath).absolutePath();
    // mkpath gives no reason, so the message carries a fixed translated reason.
    if (!QDir().mkpath(folder))
        throw LoginItemError(
            describe(QT_TRANSLATE_NOOP("LoginItem", "Could not create the folder \"%1\": %2."), folder,
                     QCoreApplication::translate("LoginItem", "permission denied or not a folder")));
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=DAXO Activity\n"
                                         "Comment=Works out which project you are working on\n"
                                         "Exec=%1\n"
                                         "TryExec=%2\n"
                                         "Icon=app.daxo.Activity\n"
                                         "Terminal=false\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(execValue(m_executable), stringValue(m_executable));
    // QSaveFile writes to a temporary file and replaces the entry only on commit, so a failed
    // write leaves any earlier entry as it was.
    QSaveFile file(m_entryPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(entry.toUtf8()) < 0 || !file.commit())
        throw LoginItemError(describe(QT_TRANSLATE_NOOP("LoginItem", "Could not write \"%1\": %2."), m_entryPath,
                                      file.errorString()));
}

} // namespace daxo
