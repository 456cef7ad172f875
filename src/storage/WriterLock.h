#pragma once

#include <QString>
#include <optional>

namespace daxo {

// The one writer of a database: an advisory lock (flock) on a file beside
// it, held by the application while it runs and by the writing commands of
// daxoctl. The holder names itself in the file so a refused writer can say
// who is in the way. Readers need no lock.
class WriterLock {
public:
    // The holder names of the application and of daxoctl ("daxoctl replay"...).
    static inline const QString applicationHolder = QStringLiteral("daxo-activity");

    // Takes the lock for `holder`; absent when someone else holds it, and
    // then `heldBy` (when given) receives the other's holder name, or "" when
    // it cannot be told. A lock file that cannot be opened counts as taken;
    // then `openError` (when given) receives why, and stays empty otherwise.
    static std::optional<WriterLock> tryAcquire(const QString& databasePath, const QString& holder,
                                                QString* heldBy = nullptr, QString* openError = nullptr);
    // Who holds the lock now, without taking it or creating its file;
    // absent when nobody does.
    static std::optional<QString> holder(const QString& databasePath);
    // Where the lock of a database lives: its path with ".lock" appended.
    static QString lockPath(const QString& databasePath);

    WriterLock(WriterLock&& other) noexcept;
    WriterLock& operator=(WriterLock&& other) noexcept;
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;
    ~WriterLock();

private:
    explicit WriterLock(int fd) : m_fd(fd) {}
    int m_fd = -1;
};

} // namespace daxo
