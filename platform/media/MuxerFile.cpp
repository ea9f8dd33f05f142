#include "platform/media/MuxerFile.h"

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::media {

namespace {

// Large enough that a fragment goes out in few system calls.
constexpr int kMuxerBufferSize = 1 << 18;

} // namespace

std::unique_ptr<MuxerFile> MuxerFile::create(const QString& path, int* failure)
{
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        *failure = errno;
        return nullptr;
    }
    std::unique_ptr<MuxerFile> file(new MuxerFile(fd, QFileInfo(path).absolutePath()));
    auto* buffer = static_cast<unsigned char*>(av_malloc(kMuxerBufferSize));
    file->m_context.reset(buffer ? avio_alloc_context(buffer, kMuxerBufferSize, 1, file.get(), nullptr,
                                                      &MuxerFile::write, &MuxerFile::seek)
                                 : nullptr);
    if (!file->m_context) {
        av_free(buffer);
        *failure = ENOMEM;
        return nullptr;
    }
    return file;
}

MuxerFile::MuxerFile(int fd, QString folder) : m_fd(fd), m_folder(std::move(folder)) {}

MuxerFile::~MuxerFile()
{
    close();
}

int MuxerFile::write(void* opaque, uint8_t* data, int size)
{
    auto* self = static_cast<MuxerFile*>(opaque);
    if (self->m_failure)
        return AVERROR(self->m_failure);
    for (int done = 0; done < size;) {
        const ssize_t put = ::write(self->m_fd, data + done, size_t(size - done));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            self->m_failure = errno;
            return AVERROR(self->m_failure);
        }
        done += int(put);
    }
    return size;
}

int64_t MuxerFile::seek(void* opaque, int64_t offset, int whence)
{
    const auto* self = static_cast<MuxerFile*>(opaque);
    if (whence & AVSEEK_SIZE) {
        struct stat status = {};
        return ::fstat(self->m_fd, &status) == 0 ? int64_t(status.st_size) : AVERROR(errno);
    }
    const off_t position = ::lseek(self->m_fd, offset, whence & ~AVSEEK_FORCE);
    return position < 0 ? AVERROR(errno) : int64_t(position);
}

bool MuxerFile::flush()
{
    if (m_context && !m_failure)
        avio_flush(m_context.get());
    return !m_failure;
}

bool MuxerFile::sync()
{
    if (!m_context || m_failure)
        return false;
    if (avio_tell(m_context.get()) == m_synced)
        return true;
    if (!flush())
        return false;
    if (::fdatasync(m_fd) != 0) {
        m_failure = errno;
        return false;
    }
    if (m_synced == 0)
        syncFolder();
    m_synced = avio_tell(m_context.get());
    return true;
}

void MuxerFile::syncFolder() const
{
    // A new file whose name is lost at a power cut is lost whole. Best
    // effort: some file systems refuse to sync a folder.
    const int folder = ::open(QFile::encodeName(m_folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        (void)::fsync(folder);
        ::close(folder);
    }
}

void MuxerFile::cutToLastSync()
{
    if (m_fd >= 0)
        (void)::ftruncate(m_fd, m_synced);
}

bool MuxerFile::close()
{
    if (m_fd < 0)
        return !m_failure;
    if (::close(std::exchange(m_fd, -1)) != 0 && !m_failure)
        m_failure = errno;
    return !m_failure;
}

} // namespace platform::media
