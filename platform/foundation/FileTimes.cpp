#include "platform/foundation/FileTimes.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

namespace platform {

namespace {

QDateTime dateOfStatxTime(const struct statx_timestamp& time)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(time.tv_sec) * 1000 + time.tv_nsec / 1000000);
}

} // namespace

QDateTime fileCreationDate(const QString& path)
{
    struct statx status = {};
    if (::statx(AT_FDCWD, QFile::encodeName(path).constData(), 0, STATX_BTIME | STATX_MTIME, &status) != 0)
        return {};
    // The mask says which times the file system filled in; a zero birth time
    // beside a set bit is what some FUSE file systems report for "unknown".
    if ((status.stx_mask & STATX_BTIME) && status.stx_btime.tv_sec != 0)
        return dateOfStatxTime(status.stx_btime);
    if (status.stx_mask & STATX_MTIME)
        return dateOfStatxTime(status.stx_mtime);
    return {};
}

} // namespace platform
