#pragma once

#include "platform/media/FFmpegHandles.h"

#include <QString>

#include <memory>

namespace platform::media {

// The file a muxer writes, through an output context over a descriptor of
// our own instead of FFmpeg's file protocol: the writer decides when written
// data must be on the disk, learns the system's exact reason when a write
// fails, and can cut off what a failed write left half done. After the first
// failed write no further write reaches the file.
//
// Give context() to one muxer (with AVFMT_FLAG_CUSTOM_IO) and free that muxer
// before this object. Not thread-safe: one writer at a time.
class MuxerFile
{
public:
    // Creates `path`, or empties the file there, for writing; null, with the
    // errno value in `failure`, when that fails.
    static std::unique_ptr<MuxerFile> create(const QString& path, int* failure);
    ~MuxerFile();
    MuxerFile(const MuxerFile&) = delete;
    MuxerFile& operator=(const MuxerFile&) = delete;

    AVIOContext* context() const { return m_context.get(); }

    // Hands what is buffered to the system. False once a write has failed.
    bool flush();
    // Flushes and waits until the disk holds everything written so far; the
    // file's end then becomes the point cutToLastSync() returns to. Does
    // nothing when nothing was written since the last sync. False once a
    // write or the sync has failed.
    bool sync();
    // Drops what was written after the last successful sync (a piece a
    // failed write left half done).
    void cutToLastSync();
    // Closes the file; false when the system reports a failed write only now.
    bool close();

    // The errno value of the first failed write or sync; 0 while none failed.
    int failure() const { return m_failure; }

private:
    MuxerFile(int fd, QString folder);
    void syncFolder() const;
    static int write(void* opaque, uint8_t* data, int size);
    static int64_t seek(void* opaque, int64_t offset, int whence);

    int m_fd = -1;
    QString m_folder;
    int m_failure = 0;
    qint64 m_synced = 0;
    IOContextPtr m_context;
};

} // namespace platform::media
