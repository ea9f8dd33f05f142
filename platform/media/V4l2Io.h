#pragma once

#include <QString>
#include <QStringList>

namespace platform::media {

// What the video-node layer asks of the kernel: which nodes exist, opening
// one, the ioctls that describe it, closing it. The layer goes through this
// seam so that a test can replay the answers real devices gave.
//
// An implementation is used from one thread at a time; system() is the
// kernel itself and may be used from any thread.
class V4l2Io
{
public:
    virtual ~V4l2Io() = default;

    // The video nodes' paths ("/dev/video0", ...), in any order.
    virtual QStringList nodePaths() = 0;
    // A descriptor for the node, or a negative errno value.
    virtual int open(const QString& path) = 0;
    // 0, or a negative errno value (-EINVAL ends an enumeration).
    virtual int ioctl(int fd, unsigned long request, void* argument) = 0;
    virtual void close(int fd) = 0;

    static V4l2Io& system();
};

} // namespace platform::media
