#include "platform/audio/AudioStream.h"

#include "platform/audio/AudioLogging.h"
#include "platform/audio/PulseConnection.h"
#include "platform/audio/SinkStandIn.h"

#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/stream.h>
#include <pulse/volume.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform::audio {

namespace {

pa_sample_format_t paFormat(SampleFormat format)
{
    switch (format) {
    case SampleFormat::Float32:
        return PA_SAMPLE_FLOAT32NE;
    case SampleFormat::Int16:
        return PA_SAMPLE_S16NE;
    case SampleFormat::Int32:
        return PA_SAMPLE_S32NE;
    case SampleFormat::UInt8:
        return PA_SAMPLE_U8;
    }
    return PA_SAMPLE_INVALID;
}

// Operations whose outcome nobody waits for.
void releaseOperation(pa_operation* operation)
{
    if (operation)
        pa_operation_unref(operation);
}

// Every channel at the linear gain (negative counts as 0).
pa_cvolume channelVolumes(uint8_t channels, float gain)
{
    pa_cvolume volumes;
    pa_cvolume_set(&volumes, channels, pa_sw_volume_from_linear(std::max(0.0, double(gain))));
    return volumes;
}

// The stream's latency in microseconds (negative when the server plays ahead
// of what was written); nothing before its first timing report. With the
// lock held.
std::optional<int64_t> signedStreamLatency(pa_stream* stream)
{
    pa_usec_t latency = 0;
    int negative = 0;
    if (pa_stream_get_latency(stream, &latency, &negative) != 0)
        return std::nullopt;
    return negative ? -int64_t(latency) : int64_t(latency);
}

} // namespace

size_t StreamFormat::bytesPerSample() const
{
    switch (sampleFormat) {
    case SampleFormat::Float32:
    case SampleFormat::Int32:
        return 4;
    case SampleFormat::Int16:
        return 2;
    case SampleFormat::UInt8:
        return 1;
    }
    return 0;
}

struct AudioStream::Impl
{
    AudioStream* owner = nullptr;
    pa_stream* stream = nullptr; // guarded by the main loop's lock
    bool running = false;        // guarded by the main loop's lock
    bool corked = false;         // guarded by the main loop's lock
    std::optional<float> volume; // of a playback stream; guarded by the main loop's lock
    std::function<void()> failureHandler;

    static void onState(pa_stream* stream, void* self)
    {
        auto* impl = static_cast<Impl*>(self);
        const pa_stream_state_t state = pa_stream_get_state(stream);
        if (impl->running && (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED)) {
            impl->running = false;
            if (impl->failureHandler)
                impl->failureHandler();
        }
        PulseConnection::shared().signal();
    }
    static void onRead(pa_stream*, size_t, void* self) { static_cast<Impl*>(self)->owner->onReadable(); }
    static void onWrite(pa_stream*, size_t bytes, void* self)
    {
        static_cast<Impl*>(self)->owner->onWritable(bytes);
    }

    // With the lock held. A playback stream that ran keeps its sink on a
    // short latency a while longer, so that the next stream on it is heard
    // at once.
    void release()
    {
        if (!stream)
            return;
        const bool standIn = running && !owner->m_isRecord && pa_stream_get_state(stream) == PA_STREAM_READY;
        running = false;
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_set_read_callback(stream, nullptr, nullptr);
        pa_stream_set_write_callback(stream, nullptr, nullptr);
        if (standIn) {
            SinkStandIn::takeOver(stream);
        } else {
            if (PA_STREAM_IS_GOOD(pa_stream_get_state(stream)))
                pa_stream_disconnect(stream);
            pa_stream_unref(stream);
        }
        stream = nullptr;
    }
};

AudioStream::AudioStream(bool isRecord, QString deviceName, StreamFormat format, double bufferSeconds)
    : d(std::make_unique<Impl>()), m_isRecord(isRecord), m_deviceName(std::move(deviceName)),
      m_format(format), m_bufferSeconds(bufferSeconds)
{
    d->owner = this;
}

AudioStream::~AudioStream()
{
    stop();
}

void AudioStream::setFailureHandler(std::function<void()> handler)
{
    PulseConnection::Lock lock(PulseConnection::shared());
    d->failureHandler = std::move(handler);
}

bool AudioStream::isRunning() const
{
    PulseConnection::Lock lock(PulseConnection::shared());
    return d->running;
}

bool AudioStream::start(Error* error)
{
    PulseConnection& connection = PulseConnection::shared();
    PulseConnection::Lock lock(connection);
    if (d->stream)
        return d->running;
    pa_context* context = connection.context();
    if (!context) {
        setError(error, Error::make(kErrorDomain, 1, QStringLiteral("The sound server cannot be reached.")));
        return false;
    }
    const pa_sample_spec sampleSpec{paFormat(m_format.sampleFormat), m_format.sampleRate, m_format.channels};
    if (!pa_sample_spec_valid(&sampleSpec)) {
        setError(error, Error::make(kErrorDomain, 2, QStringLiteral("The sound format is not valid.")));
        return false;
    }
    d->stream = pa_stream_new(context, m_isRecord ? "Vidlark Dedudo recording" : "Vidlark Dedudo playback",
                              &sampleSpec, nullptr);
    if (!d->stream) {
        setError(error,
                 Error::make(kErrorDomain, 3, QString::fromUtf8(pa_strerror(pa_context_errno(context)))));
        return false;
    }
    pa_stream_set_state_callback(d->stream, &Impl::onState, d.get());
    const auto bufferBytes = uint32_t(pa_usec_to_bytes(pa_usec_t(m_bufferSeconds * 1e6), &sampleSpec));
    pa_buffer_attr attributes;
    std::memset(&attributes, 0xff, sizeof attributes); // "server's choice" for every field
    const QByteArray device = m_deviceName.toUtf8();
    const char* deviceName = m_deviceName.isEmpty() ? nullptr : device.constData();
    // A stream stays on the device it was opened on: recording the wrong
    // source silently would be worse than ending.
    auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
    int status;
    if (m_isRecord) {
        attributes.fragsize = bufferBytes;
        pa_stream_set_read_callback(d->stream, &Impl::onRead, d.get());
        status = pa_stream_connect_record(d->stream, deviceName, &attributes, flags);
    } else {
        attributes.tlength = bufferBytes;
        pa_stream_set_write_callback(d->stream, &Impl::onWrite, d.get());
        // A smooth playback clock between the server's timing reports.
        flags = pa_stream_flags_t(flags | PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE);
        if (d->corked)
            flags = pa_stream_flags_t(flags | PA_STREAM_START_CORKED);
        const pa_cvolume volumes = channelVolumes(m_format.channels, d->volume.value_or(1.0f));
        status = pa_stream_connect_playback(d->stream, deviceName, &attributes, flags,
                                            d->volume ? &volumes : nullptr, nullptr);
    }
    while (status == 0) {
        const pa_stream_state_t state = pa_stream_get_state(d->stream);
        if (state == PA_STREAM_READY)
            break;
        if (!PA_STREAM_IS_GOOD(state)) {
            status = -1;
            break;
        }
        connection.wait();
    }
    if (status != 0) {
        const QString reason = QString::fromUtf8(pa_strerror(pa_context_errno(context)));
        qCWarning(lcAudio) << "cannot open a stream on" << m_deviceName << reason;
        setError(error,
                 Error::make(
                     kErrorDomain, 4,
                     QStringLiteral("The sound device %1 cannot be opened: %2").arg(m_deviceName, reason)));
        d->release();
        return false;
    }
    d->running = true;
    return true;
}

void AudioStream::stop()
{
    PulseConnection::Lock lock(PulseConnection::shared());
    d->release();
}

RecordStream::RecordStream(const QString& sourceName, StreamFormat format, DataCallback callback,
                           double fragmentSeconds)
    : AudioStream(true, sourceName, format, fragmentSeconds), m_callback(std::move(callback))
{}

RecordStream::~RecordStream()
{
    stop();
}

void RecordStream::onReadable()
{
    const size_t frameBytes = format().bytesPerFrame();
    std::vector<char> silence;
    const void* data = nullptr;
    size_t bytes = 0;
    while (d->stream && pa_stream_readable_size(d->stream) > 0 &&
           pa_stream_peek(d->stream, &data, &bytes) == 0) {
        if (bytes == 0)
            break;
        pa_stream* stream = d->stream;
        if (!data) {
            silence.assign(bytes, 0);
            data = silence.data();
        }
        if (m_callback)
            m_callback(data, bytes - bytes % frameBytes);
        // The callback may have stopped the stream, which dropped its buffer.
        if (d->stream != stream)
            return;
        pa_stream_drop(stream);
    }
}

PlaybackStream::PlaybackStream(const QString& sinkName, StreamFormat format, FillCallback callback,
                               double bufferSeconds)
    : AudioStream(false, sinkName, format, bufferSeconds), m_callback(std::move(callback))
{}

PlaybackStream::~PlaybackStream()
{
    stop();
}

void PlaybackStream::onWritable(size_t bytes)
{
    pa_stream* stream = d->stream;
    const size_t frameBytes = format().bytesPerFrame();
    bytes -= bytes % frameBytes;
    void* data = nullptr;
    if (bytes == 0 || pa_stream_begin_write(stream, &data, &bytes) < 0 || !data)
        return;
    bytes -= bytes % frameBytes;
    if (m_callback)
        m_callback(data, bytes);
    else
        std::memset(data, 0, bytes);
    if (d->stream != stream)
        return;
    if (pa_stream_write(stream, data, bytes, nullptr, 0, PA_SEEK_RELATIVE) == 0)
        m_writtenFrames += int64_t(bytes / frameBytes);
}

void PlaybackStream::flush(const std::function<void()>& atFlush)
{
    PulseConnection::Lock lock(PulseConnection::shared());
    if (atFlush)
        atFlush();
    if (!d->running)
        return;
    releaseOperation(pa_stream_flush(d->stream, nullptr, nullptr));
    m_writtenFrames = 0;
}

void PlaybackStream::cork()
{
    PulseConnection::Lock lock(PulseConnection::shared());
    if (d->corked)
        return;
    d->corked = true;
    if (d->running)
        releaseOperation(pa_stream_cork(d->stream, 1, nullptr, nullptr));
}

void PlaybackStream::uncork()
{
    PulseConnection::Lock lock(PulseConnection::shared());
    if (!d->corked)
        return;
    d->corked = false;
    if (d->running)
        releaseOperation(pa_stream_cork(d->stream, 0, nullptr, nullptr));
}

void PlaybackStream::setVolume(float gain)
{
    PulseConnection::Lock lock(PulseConnection::shared());
    d->volume = gain;
    if (!d->running)
        return;
    const pa_cvolume volumes = channelVolumes(format().channels, gain);
    releaseOperation(pa_context_set_sink_input_volume(pa_stream_get_context(d->stream),
                                                      pa_stream_get_index(d->stream), &volumes, nullptr, nullptr));
}

std::optional<int64_t> PlaybackStream::playedFrames() const
{
    PulseConnection::Lock lock(PulseConnection::shared());
    const std::optional<int64_t> latency = d->running ? signedStreamLatency(d->stream) : std::nullopt;
    if (!latency)
        return std::nullopt;
    const auto held = int64_t(double(*latency) * format().sampleRate / 1e6);
    return m_writtenFrames - held;
}

std::optional<double> PlaybackStream::latencySeconds() const
{
    PulseConnection::Lock lock(PulseConnection::shared());
    const std::optional<int64_t> latency = d->running ? signedStreamLatency(d->stream) : std::nullopt;
    if (!latency)
        return std::nullopt;
    return double(*latency) / 1e6;
}

} // namespace platform::audio
