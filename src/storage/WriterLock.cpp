/*
 * Keeps one writer per database through an exclusive, non-blocking flock on a lock file beside it.
 * A successful tryAcquire returns a move-only WriterLock that owns the file descriptor. The lock
 * stays held until that descriptor is closed, by destruction or by being assigned over. The lock
 * file is never deleted. holder() only probes the file, and a refused tryAcquire reads the name
 * that the current holder wrote there.
 */
#include "storage/WriterLock.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace daxo {

QString WriterLock::lockPath(const QString& databasePath)
{
    return databasePath + QStringLiteral(".lock");
}

namespace {

// The holder's name from the first line of its lock file.
QString holderName(int fd)
{
    char buffer[256];
    // pread reads from offset 0 without moving the file offset. A name longer than the 256-byte
    // buffer comes back cut short.
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, 0);
    return n > 0 ? QString::fromUtf8(buffer, n).section(u'\n', 0, 0).trimmed() : QString();
}

} // namespace

std::optional<QString> WriterLock::holder(const QString& databasePath)
{
    const int fd = ::open(QFile::encodeName(lockPath(databasePath)).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    // Stays absent when the shared lock is granted; that shared lock is released again by the
    // close below.
    std::optional<QString> name;
    // A shared lock is refused only while a writer holds its exclusive one.
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0)
        name = holderName(fd);
    ::close(fd);
    return name;
}

std::optional<WriterLock> WriterLock::tryAcquire(const QString& databasePath, const QString& holder, QString* heldBy,
                                                QString* openError)
{
    const QByteArray path = QFile::encodeName(lockPath(databasePath));
    // The file is created with mode 0600 on the first acquire and reused after that.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (openError)
        *openError = fd < 0 ? QString::fromLocal8Bit(std::strerror(errno)) : QString();
    if (fd < 0) {
        if (heldBy)
            heldBy->clear();
        return std::nullopt;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (heldBy)
            *heldBy = holderName(fd);
        ::close(fd);
        return std::nullopt;
    }
    const QByteArray name = holder.toUtf8() + '\n';
    // Truncating first means a shorter name cannot leave the tail of a longer earlier holder's
    // name behind it in the file.
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, name.constData(), name.size(), 0) != name.size()) {
        // The lock holds all the same; only the name of its holder is missing.
    }
    return WriterLock(fd);
}

// The moved-from lock is left with -1, so its destructor closes nothing and the lock stays with
// this object.
WriterLock::WriterLock(WriterLock&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

WriterLock& WriterLock::operator=(WriterLock&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

WriterLock::~WriterLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace daxo
