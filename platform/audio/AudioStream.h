#pragma once

#include "platform/foundation/Error.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace platform::audio {

enum class SampleFormat { Float32, Int16, Int32, UInt8 };

// Interleaved PCM in the machine's byte order.
struct StreamFormat
{
    SampleFormat sampleFormat = SampleFormat::Float32;
    uint32_t sampleRate = 44100;
    uint8_t channels = 2;

    size_t bytesPerSample() const;
    size_t bytesPerFrame() const { return bytesPerSample() * channels; }
};

// One stream between this program and a device of the sound server: a
// record stream from a source or a playback stream to a sink.
//
// Lifecycle: construct, `start()` (connects and waits until the stream runs,
// or fails with an error), `stop()` (idempotent; once it returns no callback
// runs any more, and a playback stream that ran is silent: its connection,
// corked, stays on the sink a while longer, see SinkStandIn). The
// destructor stops. The stream's callbacks run on the
// sound server's own thread; they may call `stop()` but nothing else of the
// sound server. start and stop are thread-safe.
class AudioStream
{
public:
    static inline const QString kErrorDomain = QStringLiteral("AudioStream");

    virtual ~AudioStream();
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    bool start(Error* error = nullptr);
    void stop();
    bool isRunning() const;

    const StreamFormat& format() const { return m_format; }
    const QString& deviceName() const { return m_deviceName; }

    // Called once, on the sound server's thread, when a running stream ends
    // by itself (its device went away, the server quit). The handler must not
    // stop or restart the stream: it hands the news to another queue.
    void setFailureHandler(std::function<void()> handler);

protected:
    AudioStream(bool isRecord, QString deviceName, StreamFormat format, double bufferSeconds);

    // Called on the sound server's thread with the lock held.
    virtual void onReadable() {}
    virtual void onWritable(size_t) {}

    struct Impl;
    std::unique_ptr<Impl> d;

private:
    bool m_isRecord;
    QString m_deviceName;
    StreamFormat m_format;
    double m_bufferSeconds;
};

// Records a source (a microphone or the monitor of a sink). Gaps the server
// reports are delivered as silence, so the frame count follows time.
class RecordStream : public AudioStream
{
public:
    // `data` holds whole frames in the stream's format; the pointer is valid
    // during the call only.
    using DataCallback = std::function<void(const void* data, size_t bytes)>;

    // `sourceName` empty records the default source. `fragmentSeconds` is how
    // much sound each callback carries (about).
    RecordStream(const QString& sourceName, StreamFormat format, DataCallback callback,
                 double fragmentSeconds = 0.02);
    ~RecordStream() override;

private:
    void onReadable() override;
    DataCallback m_callback;
};

// Plays to a sink by pulling: whenever the server wants more sound it asks the
// fill callback for exactly that many bytes (whole frames).
class PlaybackStream : public AudioStream
{
public:
    using FillCallback = std::function<void(void* data, size_t bytes)>;

    // `sinkName` empty plays to the default sink.
    PlaybackStream(const QString& sinkName, StreamFormat format, FillCallback callback,
                   double bufferSeconds = 0.05);
    ~PlaybackStream() override;

    // A corked stream holds its place: the server stops playing it (and,
    // once its buffer is full, stops asking for sound) until it is uncorked.
    // Corking before `start()` connects the stream corked. Thread-safe and
    // idempotent; allowed in the fill callback.
    void cork();
    void uncork();

    // Scales the samples the stream plays by `gain` (1.0 as written, 0
    // silent, above 1 louder), from now on or, before `start()`, from the
    // connection on. A stream whose volume was never set plays at the
    // server's volume for a new stream. Thread-safe.
    void setVolume(float gain);

    // Drops the sound written but not yet played. `atFlush` runs with the
    // stream's lock held at the moment of the flush, so that no fill
    // callback comes between the two.
    void flush(const std::function<void()>& atFlush = {});
    // How many frames of the stream have been heard since it was made or
    // last flushed: the frames written less those the server still holds. It
    // follows the server's playback clock and is negative while sound from
    // before a flush still plays. Nothing until the server has reported its
    // timing.
    std::optional<int64_t> playedFrames() const;
    // How long sound written now takes to be heard, as the server reports
    // it. Nothing until the server has reported its timing.
    std::optional<double> latencySeconds() const;

private:
    void onWritable(size_t bytes) override;
    FillCallback m_callback;
    int64_t m_writtenFrames = 0; // guarded by the stream's lock
};

} // namespace platform::audio
