#include "platform/media/AssetReader.h"

#include "platform/media/FFmpegError.h"
#include "platform/media/MediaDecoding.h"
#include "platform/media/Resampler.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <deque>

namespace platform::media {

namespace {

const QString kReaderErrorDomain = QStringLiteral("AssetReader");
// Times closer than this count as equal: container times are rounded.
constexpr double kReaderTimeSlack = 1e-6;

std::optional<MediaTrackInfo> firstTrackOfType(const MediaAsset& asset, MediaType type)
{
    const QList<MediaTrackInfo> tracks = asset.tracksWithMediaType(type);
    if (tracks.isEmpty())
        return std::nullopt;
    return tracks.first();
}

} // namespace

// One track read forward by a demuxer and a decoder of its own, so that the
// two outputs never wait on each other's packets. Subclasses turn decoded
// frames into the samples they queue.
class AssetReader::TrackOutput
{
public:
    enum class State { Reading, Ended, Failed };

    virtual ~TrackOutput() = default;

    bool open(const QString& path, int streamIndex, Error* error)
    {
        MediaInputOptions options;
        options.fileProtocolOnly = true;
        m_input = openMediaInput(path, kReaderErrorDomain, error, options);
        if (!m_input)
            return false;
        m_stream = m_input->streams[streamIndex];
        m_decoder = openStreamDecoder(m_stream, true);
        if (!m_decoder) {
            setError(
                error,
                Error::make(kReaderErrorDomain, 4,
                            QStringLiteral("Cannot decode track %1 of \"%2\"").arg(streamIndex).arg(path)));
            return false;
        }
        for (unsigned i = 0; i < m_input->nb_streams; ++i) {
            if (int(i) != streamIndex)
                m_input->streams[i]->discard = AVDISCARD_ALL;
        }
        m_origin = m_input->start_time != AV_NOPTS_VALUE ? double(m_input->start_time) / AV_TIME_BASE : 0;
        m_packet.reset(av_packet_alloc());
        m_decoded.reset(av_frame_alloc());
        return m_packet && m_decoded;
    }

    // Goes to the key frame at or before `start` (where seeking fails, reading
    // goes on from the file's start); what lies before `start` or from `end`
    // on is never handed out.
    void startAt(double start, double end)
    {
        m_start = start;
        m_end = end;
        if (start <= 0)
            return;
        const int64_t target = int64_t((start + m_origin) / av_q2d(m_stream->time_base));
        av_seek_frame(m_input.get(), m_stream->index, target, AVSEEK_FLAG_BACKWARD);
    }

    State state() const { return m_state; }
    Error error() const { return m_error; }
    // Nothing left to hand out.
    bool isFinished() const { return m_state != State::Reading && !hasQueued(); }

protected:
    // Reads and decodes until a sample is queued or the track ends.
    void fill()
    {
        while (!hasQueued() && m_state == State::Reading) {
            const int status = av_read_frame(m_input.get(), m_packet.get());
            if (status == AVERROR_EOF) {
                decodePacket(m_decoder.get(), nullptr, m_decoded.get(),
                             [this](AVFrame* f) { return take(f); });
                if (m_state == State::Reading)
                    drain();
                finish();
            } else if (status < 0) {
                fail(QStringLiteral("Cannot read on: %1").arg(ffmpegErrorText(status)));
            } else {
                if (m_packet->stream_index == m_stream->index &&
                    !decodePacket(m_decoder.get(), m_packet.get(), m_decoded.get(),
                                  [this](AVFrame* f) { return take(f); }))
                    finish();
                av_packet_unref(m_packet.get());
            }
        }
    }

    // Queues what the frame gives; false once the range has ended (or the
    // output failed).
    virtual bool take(AVFrame* frame) = 0;
    // Hands out what is held back at the end of the track.
    virtual void drain() {}
    virtual bool hasQueued() const = 0;

    void fail(const QString& message)
    {
        m_error = Error::make(kReaderErrorDomain, 5, message);
        m_state = State::Failed;
    }
    // The track has nothing more to give (a failure stays a failure).
    void finish()
    {
        if (m_state == State::Reading)
            m_state = State::Ended;
    }

    const AVStream* stream() const { return m_stream; }
    double origin() const { return m_origin; }
    double rangeStart() const { return m_start; }
    double rangeEnd() const { return m_end; }

private:
    InputFormatPtr m_input;
    const AVStream* m_stream = nullptr;
    CodecContextPtr m_decoder;
    PacketPtr m_packet;
    FramePtr m_decoded;
    double m_origin = 0;
    double m_start = 0;
    double m_end = std::numeric_limits<double>::infinity();
    State m_state = State::Reading;
    Error m_error;
};

// An output that hands out the samples it has queued, in order.
template <typename Sample> class AssetReader::QueuedOutput : public AssetReader::TrackOutput
{
public:
    std::optional<Sample> next()
    {
        fill();
        if (m_queued.empty())
            return std::nullopt;
        Sample sample = std::move(m_queued.front());
        m_queued.pop_front();
        return sample;
    }

protected:
    bool hasQueued() const override { return !m_queued.empty(); }
    void queue(Sample sample) { m_queued.push_back(std::move(sample)); }

private:
    std::deque<Sample> m_queued;
};

class AssetReader::VideoOutput : public AssetReader::QueuedOutput<AssetReaderVideoSample>
{
public:
    VideoOutput(QSize size, double frameRate)
        : m_size(size), m_frameDuration(frameRate > 0 ? 1 / frameRate : 0)
    {}

protected:
    bool take(AVFrame* frame) override
    {
        double time = frameSeconds(stream(), frame, origin());
        if (std::isnan(time))
            time = m_lastTime + m_frameDuration;
        m_lastTime = time;
        const double duration = frame->pkt_duration > 0
                                    ? double(frame->pkt_duration) * av_q2d(stream()->time_base)
                                    : m_frameDuration;
        if (time >= rangeEnd() - kReaderTimeSlack)
            return false;
        if (time < rangeStart() && time + duration <= rangeStart() + kReaderTimeSlack)
            return true;
        PixelBufferPtr picture = m_scaler.scale(frame, m_size);
        if (!picture) {
            fail(
                QStringLiteral("Cannot convert a picture to %1x%2").arg(m_size.width()).arg(m_size.height()));
            return false;
        }
        queue({std::move(picture), time, duration});
        return true;
    }

private:
    QSize m_size;
    double m_frameDuration;
    double m_lastTime = 0;
    PictureScaler m_scaler;
};

class AssetReader::AudioOutput : public AssetReader::QueuedOutput<AssetReaderAudioSample>
{
public:
    explicit AudioOutput(int sampleRate) : m_rate(sampleRate) {}

protected:
    bool take(AVFrame* frame) override
    {
        if (!m_resampler) {
            m_resampler = makeResampler(frame->ch_layout.nb_channels, AVSampleFormat(frame->format),
                                        frame->sample_rate, 1, AV_SAMPLE_FMT_S16, m_rate);
            if (!m_resampler) {
                fail(QStringLiteral("Cannot convert the sound to %1 Hz").arg(m_rate));
                return false;
            }
            const double time = frameSeconds(stream(), frame, origin());
            m_firstTime = std::isnan(time) ? rangeStart() : time;
        }
        return convert(const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
    }

    void drain() override
    {
        if (m_resampler)
            convert(nullptr, 0);
    }

private:
    // Resamples, then queues the part that lies in the range; false once the
    // range has ended.
    bool convert(const uint8_t** input, int count)
    {
        const int room = swr_get_out_samples(m_resampler.get(), count);
        if (room <= 0)
            return true;
        QByteArray converted(qsizetype(room) * qsizetype(sizeof(int16_t)), Qt::Uninitialized);
        auto* out = reinterpret_cast<uint8_t*>(converted.data());
        const int made = swr_convert(m_resampler.get(), &out, room, input, count);
        if (made <= 0)
            return true;
        const double time = m_firstTime + double(m_emitted) / m_rate;
        m_emitted += made;
        const auto sampleIndex = [&](double at) {
            return qint64(std::clamp(std::ceil((at - time) * m_rate - kReaderTimeSlack), 0.0, double(made)));
        };
        const qint64 first = sampleIndex(rangeStart());
        const qint64 last = sampleIndex(rangeEnd());
        if (last > first) {
            queue({converted.mid(first * qsizetype(sizeof(int16_t)),
                                 (last - first) * qsizetype(sizeof(int16_t))),
                   time + double(first) / m_rate, double(last - first) / m_rate});
        }
        return last == made;
    }

    int m_rate;
    SwrContextPtr m_resampler;
    double m_firstTime = 0;
    qint64 m_emitted = 0;
};

std::unique_ptr<AssetReader> AssetReader::open(const QString& path, Error* error)
{
    if (!QFileInfo(path).isFile()) {
        setError(error,
                 Error::make(kReaderErrorDomain, 1, QStringLiteral("There is no file at \"%1\"").arg(path)));
        return nullptr;
    }
    MediaInputOptions options;
    options.fileProtocolOnly = true;
    const InputFormatPtr input = openMediaInput(path, kReaderErrorDomain, error, options);
    if (!input)
        return nullptr;
    if (!isPlayerFormat(input.get())) {
        setError(error, Error::make(kReaderErrorDomain, 2,
                                    QStringLiteral("\"%1\" is not a kind of file the reader opens (%2)")
                                        .arg(path, QString::fromUtf8(input->iformat->name))));
        return nullptr;
    }
    std::unique_ptr<AssetReader> reader(new AssetReader);
    reader->m_path = path;
    reader->m_asset = MediaAsset::describe(path, input.get());
    return reader;
}

AssetReader::~AssetReader() = default;

std::optional<MediaTrackInfo> AssetReader::videoTrack() const
{
    return firstTrackOfType(m_asset, MediaType::Video);
}

std::optional<MediaTrackInfo> AssetReader::audioTrack() const
{
    return firstTrackOfType(m_asset, MediaType::Audio);
}

bool AssetReader::setTimeRange(double start, double duration)
{
    if (m_status != Status::Unknown || !(start >= 0) || !(duration >= 0))
        return false;
    m_rangeStart = start;
    m_rangeDuration = duration;
    return true;
}

bool AssetReader::addVideoOutput(QSize size)
{
    const std::optional<MediaTrackInfo> track = videoTrack();
    if (!track || m_videoOutput || m_status != Status::Unknown)
        return false;
    auto output = std::make_unique<VideoOutput>(size, track->frameRate);
    if (!output->open(m_path, track->streamIndex, &m_error))
        return false;
    m_videoOutput = std::move(output);
    return true;
}

bool AssetReader::addAudioOutput(int sampleRate)
{
    const std::optional<MediaTrackInfo> track = audioTrack();
    if (!track || m_audioOutput || m_status != Status::Unknown || sampleRate <= 0)
        return false;
    auto output = std::make_unique<AudioOutput>(sampleRate);
    if (!output->open(m_path, track->streamIndex, &m_error))
        return false;
    m_audioOutput = std::move(output);
    return true;
}

bool AssetReader::startReading()
{
    if (m_status != Status::Unknown)
        return false;
    const double end = m_rangeStart + m_rangeDuration;
    if (m_videoOutput)
        m_videoOutput->startAt(m_rangeStart, end);
    if (m_audioOutput)
        m_audioOutput->startAt(m_rangeStart, end);
    m_status = Status::Reading;
    return true;
}

void AssetReader::cancelReading()
{
    if (m_status == Status::Reading)
        m_status = Status::Cancelled;
}

std::optional<AssetReaderVideoSample> AssetReader::copyNextVideoSample()
{
    if (m_status != Status::Reading || !m_videoOutput)
        return std::nullopt;
    std::optional<AssetReaderVideoSample> sample = m_videoOutput->next();
    outputPulled(*m_videoOutput);
    return sample;
}

std::optional<AssetReaderAudioSample> AssetReader::copyNextAudioSample()
{
    if (m_status != Status::Reading || !m_audioOutput)
        return std::nullopt;
    std::optional<AssetReaderAudioSample> sample = m_audioOutput->next();
    outputPulled(*m_audioOutput);
    return sample;
}

void AssetReader::outputPulled(const TrackOutput& output)
{
    if (output.state() == TrackOutput::State::Failed) {
        m_error = output.error();
        m_status = Status::Failed;
        return;
    }
    const bool videoDone = !m_videoOutput || m_videoOutput->isFinished();
    const bool audioDone = !m_audioOutput || m_audioOutput->isFinished();
    if (videoDone && audioDone)
        m_status = Status::Completed;
}

} // namespace platform::media
