/*
 * Creates directories and files that only their owner can read, write or enter, so recorded data
 * is never exposed while it is being created.
 */
#include "storage/UserOnlyFiles.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace daxo::userOnly {

void makeDirectories(const QString& path)
{
    // A path is built one piece at a time. For example "/home/u/data" gives "/", "/home/",
    // "/home/u/" and "/home/u/data/", and the leading empty piece is not created. A directory that
    // already exists keeps its own mode, and the umask can narrow 0700 further.
    const QStringList parts = QDir::cleanPath(path).split(QLatin1Char('/'));
    QString at;
    for (const QString& part : parts) {
        at += part + QLatin1Char('/');
        if (!part.isEmpty())
            ::mkdir(QFile::encodeName(at).constData(), 0700);
    }
}

void createFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}

} // namespace daxo::userOnly
