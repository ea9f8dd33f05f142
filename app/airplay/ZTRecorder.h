#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace platform {
class DispatchQueue;
}

namespace app {

// Writes the sender's linear PCM, handed over packet by packet, unchanged
// into one RIFF WAVE file: one recorder per sound segment of an AirPlay
// recording. The header goes first with empty sizes; stopRecord() fills them
// in once every write queued before it has run, so the finished file names
// exactly the bytes it holds. An existing file at the path is replaced.
//
// Writes run one at a time, in the order they were handed over, on the
// recorder's serial queue "com.tidewright.audiorecord". A recorder whose
// file could not be created (logged) takes every write and writes nothing.
// A recorder is not reopened: each segment gets a new one.
//
// Thread-safe: appendData and stopRecord may come from different threads;
// stopRecord waits for the writes in flight. Shared by whoever records the
// segment.
class ZTRecorder
{
public:
    static inline const QString kQueueLabel = QStringLiteral("com.tidewright.audiorecord");
    // The RIFF header's length: the PCM starts after it.
    static constexpr qint64 kHeaderBytes = 44;

    // A recorder writing to `audioPath` (a file-system path), for
    // interleaved little-endian signed samples of that layout. Always a
    // recorder, also when the file could not be made.
    static std::shared_ptr<ZTRecorder> initWithAudioPath(const QString& audioPath, double sampleRate,
                                                         uint32_t channels, uint32_t bitsPerChannel);
    // Stops the recording when stopRecord() has not.
    ~ZTRecorder();
    ZTRecorder(const ZTRecorder&) = delete;
    ZTRecorder& operator=(const ZTRecorder&) = delete;

    const QString& audioPath() const { return m_audioPath; }

    // Queues one write; empty data writes nothing.
    void appendData(const QByteArray& data);
    // Seconds of sound written so far (the writes that have run).
    float duration() const;
    // Completes the file after the writes queued so far and closes it;
    // later appends write nothing. Repeating it does nothing more.
    void stopRecord();

private:
    struct File;

    ZTRecorder(QString audioPath, double sampleRate, uint32_t channels, uint32_t bitsPerChannel);

    const QString m_audioPath;
    const double m_sampleRate;
    const uint32_t m_bytesPerFrame;
    // Bytes of PCM written, which is also where the next write starts.
    std::shared_ptr<std::atomic<int64_t>> m_recordPacketCount;
    std::shared_ptr<File> m_recordFile;
    std::mutex m_queueMutex;
    std::shared_ptr<platform::DispatchQueue> m_processAudioQueue; // none once stopped
};

} // namespace app
