#include "platform/media/V4l2Io.h"

#include <QDir>

#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace platform::media {

namespace {

class KernelV4l2Io final : public V4l2Io
{
public:
    QStringList nodePaths() override
    {
        QStringList paths;
        for (const QString& node :
             QDir(QStringLiteral("/dev")).entryList({QStringLiteral("video*")}, QDir::System))
            paths.append(QStringLiteral("/dev/") + node);
        return paths;
    }

    int open(const QString& path) override
    {
        // Non-blocking: describing a node must not wait for a driver that
        // is busy streaming to another program.
        const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        return fd >= 0 ? fd : -errno;
    }

    int ioctl(int fd, unsigned long request, void* argument) override
    {
        int result;
        do {
            result = ::ioctl(fd, request, argument);
        } while (result < 0 && errno == EINTR);
        return result < 0 ? -errno : 0;
    }

    void close(int fd) override { ::close(fd); }
};

} // namespace

V4l2Io& V4l2Io::system()
{
    static KernelV4l2Io io;
    return io;
}

} // namespace platform::media
