/*
 * Finds which process owns the service name on a session bus and checks whether it runs a
 * daxo-activity program. holder() asks the bus for the name's unique owner, then that owner's
 * process id, then reads /proc/PID/exe for the path. runsProgram matches the running file to each
 * candidate by device and inode, and falls back to the path in the link when the file was replaced
 * on disk. daxoActivityPrograms supplies the candidates, and impostorMessage words a failed check
 * for the user.
 */
#include "common/ActivityBusName.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <sys/stat.h>
#include <unistd.h>

namespace daxo::activityBus {

namespace {

// The kernel's link to the file a process runs: readlink gives its path, and stat follows it to
// the file itself.
QByteArray exeLink(quint32 pid)
{
    return "/proc/" + QByteArray::number(pid) + "/exe";
}

QString linkTarget(const QByteArray& link)
{
    char buffer[4096];
    // readlink writes no terminating zero and returns the byte count, so the array is built from
    // exactly n bytes; a failure (-1) gives an empty string.
    const ssize_t n = ::readlink(link.constData(), buffer, sizeof buffer);
    return n > 0 ? QFile::decodeName(QByteArray(buffer, int(n))) : QString();
}

} // namespace

std::optional<Holder> holder(const QDBusConnection& bus)
{
    QDBusConnectionInterface* names = bus.interface();
    // Without an interface nobody can be asked, so this counts as an unheld name.
    if (!names)
        return std::nullopt;
    const QDBusReply<QString> owner = names->serviceOwner(serviceName);
    // An invalid reply, as when nobody owns the name, means absent.
    if (!owner.isValid())
        return std::nullopt;
    Holder found;
    // Asked of the unique name, so a holder that changes meanwhile is not
    // mistaken for the one asked about.
    const QDBusReply<uint> pid = names->servicePid(owner.value());
    // The name is held, but its pid is unknown: the holder comes back with no pid, no executable
    // and isDaxoActivity false.
    if (!pid.isValid())
        return found;
    found.pid = pid.value();
    found.executable = linkTarget(exeLink(*found.pid));
    found.isDaxoActivity = runsProgram(*found.pid, daxoActivityPrograms());
    return found;
}

bool runsProgram(quint32 pid, const QStringList& programs)
{
    const QByteArray link = exeLink(pid);
    struct stat running {};
    // If the process is gone or its link cannot be followed, it runs none of the programs.
    if (::stat(link.constData(), &running) != 0)
        return false;
    for (const QString& program : programs) {
        struct stat candidate {};
        // The same device and inode mean the same file, whatever path or symlink named it; a
        // candidate that does not exist is skipped.
        if (::stat(QFile::encodeName(program).constData(), &candidate) == 0 && candidate.st_dev == running.st_dev
            && candidate.st_ino == running.st_ino)
            return true;
    }
    // A program replaced on disk since it started (an upgrade) is named
    // "PATH (deleted)" and is no longer the file at PATH.
    const QString deleted = QStringLiteral(" (deleted)");
    const QString target = linkTarget(link);
    if (!target.endsWith(deleted))
        return false;
    // For example, "/usr/bin/daxo-activity (deleted)" gives "/usr/bin/daxo-activity", which is
    // compared with each candidate's path after its links are resolved.
    const QString path = target.chopped(deleted.size());
    for (const QString& program : programs) {
        if (QFileInfo(program).canonicalFilePath() == path)
            return true;
    }
    return false;
}

QStringList daxoActivityPrograms()
{
    const QString name = QStringLiteral("daxo-activity");
    // The program in this executable's own directory comes first, then the one on PATH if one is
    // found.
    QStringList programs{QCoreApplication::applicationDirPath() + u'/' + name};
    const QString onPath = QStandardPaths::findExecutable(name);
    if (!onPath.isEmpty())
        programs.append(onPath);
    return programs;
}

QString impostorMessage(const Holder& holder)
{
    QString who = QStringLiteral("Another program");
    // With pid 4242 and executable /usr/bin/foo this reads "Another program (process 4242,
    // /usr/bin/foo)". Without an executable it reads "(process 4242)", and without a pid there is
    // no parenthesis.
    if (holder.pid)
        who += QStringLiteral(" (process %1%2)")
                   .arg(*holder.pid)
                   .arg(holder.executable.isEmpty() ? QString() : QStringLiteral(", ") + holder.executable);
    return QStringLiteral("%1 holds the D-Bus name %2, not DAXO Activity").arg(who, serviceName);
}

} // namespace daxo::activityBus
