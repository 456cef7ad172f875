#pragma once

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>

namespace daxo::test {

// A small tmpfs of its own (root only), to fill up or to make read-only.
class SmallDisk {
public:
    SmallDisk()
    {
        if (::mount("tmpfs", path().toUtf8().constData(), "tmpfs", 0, "size=1m,mode=0700") == 0)
            m_mounted = true;
        else
            m_error = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(path().toUtf8().constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }
    QString error() const { return m_error; }
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }

    // Puts a read-only view of the file or folder over it, as one the user
    // may not write is for its writer; the rest stays writable. Undone by
    // unmounting.
    bool makeReadOnly(const QString& name)
    {
        const QByteArray target = file(name).toUtf8();
        return ::mount(target.constData(), target.constData(), nullptr, MS_BIND, nullptr) == 0
            && ::mount(nullptr, target.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    }
    bool makeWritable(const QString& name) { return ::umount2(file(name).toUtf8().constData(), MNT_DETACH) == 0; }

    // Writes a filler file until the file system refuses another byte.
    void fill()
    {
        QFile filler(file(QStringLiteral("filler")));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray chunk(4096, 'x');
        while (filler.write(chunk) == chunk.size() && filler.flush()) {
        }
    }
    void makeRoom() { ASSERT_TRUE(QFile::remove(file(QStringLiteral("filler")))); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_error;
};

} // namespace daxo::test
