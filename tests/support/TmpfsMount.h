#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <sys/mount.h>

#include <cerrno>
#include <cstring>

namespace vdtest {

// A small disk of its own for a test: a memory file system of `megabytes`
// mounted on `folder` (made when missing) while the object lives. Mounting
// needs root; when it is refused, mounted() is false and reason() says why,
// so that the test can skip. The unmount detaches, so files still open do
// not keep the mount.
class TmpfsMount
{
public:
    TmpfsMount(const QString& folder, int megabytes) : m_folder(folder)
    {
        QDir().mkpath(folder);
        const QByteArray options = "size=" + QByteArray::number(megabytes) + 'm';
        if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) == 0)
            m_mounted = true;
        else
            m_reason = QStringLiteral("cannot mount a tmpfs on %1: %2")
                           .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
    }
    ~TmpfsMount()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    }
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;

    bool mounted() const { return m_mounted; }
    QString reason() const { return m_reason; }
    QString path() const { return m_folder; }

private:
    QString m_folder;
    bool m_mounted = false;
    QString m_reason;
};

} // namespace vdtest
