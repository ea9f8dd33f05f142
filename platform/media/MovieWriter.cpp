#include "platform/media/MovieWriter.h"

#include "platform/media/PixelConversions.h"
#include "platform/media/Encoding.h"
#include "platform/media/FFmpegError.h"
#include "platform/media/FFmpegHandles.h"
#include "platform/media/FragmentedMovie.h"
#include "platform/media/MediaLog.h"
#include "platform/media/MuxerFile.h"
#include "platform/media/Resampler.h"
#include "platform/media/VideoGeometry.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <QFile>
#include <QFileInfo>

#include <array>
#include <cerrno>
#include <cmath>
#include <mutex>
#include <optional>
#include <vector>

namespace platform::media {

ContainerType containerTypeForPath(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("mov") || suffix == QLatin1String("qt"))
        return ContainerType::QuickTime;
    if (suffix == QLatin1String("m4v"))
        return ContainerType::M4V;
    if (suffix == QLatin1String("m4a"))
        return ContainerType::M4A;
    return ContainerType::MPEG4;
}

const char* muxerName(ContainerType type)
{
    switch (type) {
    case ContainerType::QuickTime:
        return "mov";
    case ContainerType::M4V:
    case ContainerType::M4A:
        return "ipod";
    case ContainerType::MPEG4:
        break;
    }
    return "mp4";
}

namespace {

Error writerError(const QString& message, int code = -1)
{
    return Error::make(QStringLiteral("MovieWriter"), code, message);
}

bool isDiskFull(int code)
{
    return code == AVERROR(ENOSPC) || code == AVERROR(EDQUOT) || code == AVERROR(EFBIG);
}

const char* videoEncoderName(VideoCodec codec)
{
    switch (codec) {
    case VideoCodec::HEVC:
        return "libx265";
    case VideoCodec::ProRes:
        return "prores_ks";
    case VideoCodec::H264:
        break;
    }
    return "libx264";
}

// prores_ks's names for its profiles.
const char* proResProfileName(ProResProfile profile)
{
    switch (profile) {
    case ProResProfile::Proxy:
        return "proxy";
    case ProResProfile::LT:
        return "lt";
    case ProResProfile::HQ:
        return "hq";
    case ProResProfile::FourFourFourFour:
        return "4444";
    case ProResProfile::Standard:
        break;
    }
    return "standard";
}

AVPixelFormat encodedPixelFormat(const VideoSettings& settings)
{
    if (settings.codec != VideoCodec::ProRes)
        return AV_PIX_FMT_YUV420P;
    return settings.proResProfile == ProResProfile::FourFourFourFour ? AV_PIX_FMT_YUV444P10LE
                                                                     : AV_PIX_FMT_YUV422P10LE;
}

// Where `place` starts in each plane of `frame`, whatever its subsampling
// and sample size.
std::array<uint8_t*, 4> framePlacePointers(const AVFrame* frame, QRect place)
{
    std::array<uint8_t*, 4> pointers{};
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(AVPixelFormat(frame->format));
    const int sampleBytes = (desc->comp[0].depth + 7) / 8;
    for (int plane = 0; plane < 3 && frame->data[plane]; ++plane) {
        const int xShift = plane ? desc->log2_chroma_w : 0;
        const int yShift = plane ? desc->log2_chroma_h : 0;
        pointers[size_t(plane)] = frame->data[plane] + ptrdiff_t(place.y() >> yShift) * frame->linesize[plane] +
                                  ptrdiff_t(place.x() >> xShift) * sampleBytes;
    }
    return pointers;
}

void fillFrameBlack(AVFrame* frame)
{
    const ptrdiff_t lines[4] = {frame->linesize[0], frame->linesize[1], frame->linesize[2], frame->linesize[3]};
    av_image_fill_black(frame->data, lines, AVPixelFormat(frame->format), AVCOL_RANGE_MPEG, frame->width,
                        frame->height);
}

} // namespace

struct MovieWriter::State
{
    struct VideoTrack
    {
        VideoSettings settings;
        AVStream* stream = nullptr;
        CodecContextPtr encoder;
        SwsContextPtr scaler;
        QSize scalerSource;
        int scalerFormat = -1;
        FramePtr frame;
        qint64 lastPts = std::numeric_limits<qint64>::min();
        qint64 written = 0;
    };
    struct AudioTrack
    {
        AudioSettings settings;
        AVStream* stream = nullptr;
        CodecContextPtr encoder;
        SwrContextPtr resampler;
        int resamplerRate = 0;
        int resamplerChannels = 0;
        AudioFifoPtr fifo;
        qint64 nextPts = 0;
    };

    mutable std::mutex mutex;
    QString path;
    ContainerType type;
    double fragmentInterval = kDefaultMovieFragmentInterval;
    std::unique_ptr<MuxerFile> file;
    OutputFormatPtr format;
    // The media handed to the encoders: the first and the latest time, and
    // which streams have had any.
    std::optional<double> firstSeconds;
    double latestSeconds = 0;
    std::vector<bool> fed;
    // Where the file ended after its header, and whether the muxer has
    // written past it (the index and the first fragment).
    int64_t headerEnd = 0;
    bool fragmentsStarted = false;
    std::unique_ptr<VideoTrack> video;
    std::vector<std::unique_ptr<AudioTrack>> audio;
    PacketPtr packet{av_packet_alloc()};
    Status status = Status::Unknown;
    Error lastError;

    bool fragmented() const { return fragmentInterval > 0; }
    // FFmpeg's M4V muxer knows no HEVC: such files are written by the MPEG-4
    // muxer under the M4V brand.
    bool hevcM4V = false;

    bool fail(const Error& e, Error* out)
    {
        status = Status::Failed;
        lastError = e;
        qCWarning(lcMedia) << "movie writer" << path << e.message();
        setError(out, e);
        abandonFile();
        return false;
    }

    // A write failed (`code`, unless the file knows the system's reason).
    bool failWriting(int code, Error* out)
    {
        const int reason = file && file->failure() ? AVERROR(file->failure()) : code;
        if (isDiskFull(reason))
            return fail(writerError(QStringLiteral("Writing failed: disk full"), kErrorDiskFull), out);
        return fail(writerError(QStringLiteral("Writing failed: %1").arg(ffmpegErrorText(reason)), reason), out);
    }

    // Stops writing the file at once: what the muxer still holds is dropped,
    // and a fragmented file loses what follows its last complete fragment.
    void abandonFile()
    {
        if (!file)
            return;
        format.reset();
        if (fragmented())
            file->cutToLastSync();
        file.reset();
    }

    // True when the muxer holds back its first fragment only for tracks that
    // have had no media at all, after twice the interval.
    bool waitsForEmptyTracks() const
    {
        if (!firstSeconds || latestSeconds - *firstSeconds < 2 * fragmentInterval)
            return false;
        bool muxed = false;
        for (unsigned i = 0; i < format->nb_streams; ++i) {
            // A track whose encoder still holds its first packets is on its way.
            if (fed[i] && format->streams[i]->nb_frames == 0)
                return false;
            muxed = muxed || format->streams[i]->nb_frames > 0;
        }
        return muxed;
    }

    // Puts each fragment on the disk as soon as the muxer has written it.
    // The muxer writes the index with the first fragment once every track
    // has media, so that it knows where each track starts. A track that
    // stays empty (a silent source) must not hold the whole recording back
    // in memory: after twice the interval the first fragment goes out anyway.
    bool keepFragmentsOnDisk(Error* out)
    {
        if (!fragmented())
            return true;
        fragmentsStarted = fragmentsStarted || avio_tell(format->pb) > headerEnd;
        if (!fragmentsStarted && waitsForEmptyTracks()) {
            // A cut before the index is out writes only the index; the
            // second cut writes the fragment.
            for (int cut = 0; cut < 2; ++cut) {
                const int result = av_write_frame(format.get(), nullptr);
                if (result < 0)
                    return failWriting(result, out);
            }
            fragmentsStarted = true;
        }
        return file->sync() || failWriting(AVERROR(EIO), out);
    }

    bool ensureFormat(Error* out)
    {
        if (format)
            return true;
        AVFormatContext* made = nullptr;
        const int result =
            avformat_alloc_output_context2(&made, nullptr, hevcM4V ? "mp4" : muxerName(type), path.toUtf8().constData());
        format.reset(made);
        if (result < 0 || !format)
            return fail(
                writerError(QStringLiteral("Cannot make the file writer: %1").arg(ffmpegErrorText(result)),
                            result),
                out);
        return true;
    }

    // Sends one frame (or nullptr to drain) and writes what comes out.
    bool encode(AVCodecContext* encoder, AVStream* stream, const AVFrame* frame, Error* out)
    {
        if (frame) {
            const double seconds = double(frame->pts) * av_q2d(encoder->time_base);
            firstSeconds = std::min(firstSeconds.value_or(seconds), seconds);
            latestSeconds = std::max(latestSeconds, seconds);
            fed[size_t(stream->index)] = true;
        }
        const EncodeResult result = encodeFrame(encoder, frame, format.get(), stream, packet.get());
        if (result.failure == EncodeResult::Failure::Encoder)
            return fail(writerError(QStringLiteral("Encoding failed: %1").arg(ffmpegErrorText(result.code)),
                                    result.code),
                        out);
        if (!result || file->failure())
            return failWriting(result.code, out);
        return keepFragmentsOnDisk(out);
    }

    // Encodes the picture in the track's frame at `pts`.
    bool encodePicture(VideoTrack& track, qint64 pts, Error* out)
    {
        track.frame->pts = pts;
        if (!encode(track.encoder.get(), track.stream, track.frame.get(), out))
            return false;
        track.lastPts = pts;
        ++track.written;
        return true;
    }

    bool drainAudioFifo(AudioTrack& track, bool flushAll, Error* out)
    {
        AVCodecContext* encoder = track.encoder.get();
        const int frameSize = encoder->frame_size > 0 ? encoder->frame_size : 1024;
        while (av_audio_fifo_size(track.fifo.get()) >= (flushAll ? 1 : frameSize)) {
            const int count = std::min(frameSize, av_audio_fifo_size(track.fifo.get()));
            // PCM takes a short last block as it is; the others get silence
            // to a whole frame.
            const bool variable = encoder->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE;
            const int samples = variable ? count : frameSize;
            FramePtr frame(av_frame_alloc());
            frame->nb_samples = samples;
            frame->format = encoder->sample_fmt;
            frame->sample_rate = encoder->sample_rate;
            av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout);
            if (av_frame_get_buffer(frame.get(), 0) < 0)
                return fail(writerError(QStringLiteral("Out of memory")), out);
            av_samples_set_silence(frame->extended_data, 0, samples, encoder->ch_layout.nb_channels,
                                   encoder->sample_fmt);
            av_audio_fifo_read(track.fifo.get(), reinterpret_cast<void**>(frame->extended_data), count);
            frame->pts = track.nextPts;
            track.nextPts += samples;
            if (!encode(encoder, track.stream, frame.get(), out))
                return false;
        }
        return true;
    }

    bool appendSound(int index, const float* samples, int frames, int channels, int sampleRate,
                     std::optional<qint64> startFrame, Error* error)
    {
        if (status != Status::Writing || index < 0 || size_t(index) >= audio.size()) {
            setError(error, status == Status::Failed ? lastError : writerError(QStringLiteral("Not writing sound")));
            return false;
        }
        if (frames <= 0 || channels <= 0 || sampleRate <= 0)
            return true;
        AudioTrack& track = *audio[size_t(index)];
        AVCodecContext* c = track.encoder.get();
        if (!track.resampler || track.resamplerRate != sampleRate || track.resamplerChannels != channels) {
            SwrContextPtr resampler = makeResampler(channels, AV_SAMPLE_FMT_FLT, sampleRate,
                                                    c->ch_layout.nb_channels, c->sample_fmt, c->sample_rate);
            if (!resampler)
                return fail(writerError(QStringLiteral("Cannot convert the sound")), error);
            track.resampler = std::move(resampler);
            track.resamplerRate = sampleRate;
            track.resamplerChannels = channels;
        }
        if (startFrame) {
            // Block times come as float seconds, which wander by a few
            // samples over a long file: shifts under 10 ms are that jitter,
            // and the sound stays seamless.
            const int64_t given = track.nextPts + av_audio_fifo_size(track.fifo.get()) +
                                  swr_get_delay(track.resampler.get(), c->sample_rate);
            const int64_t wanted = av_rescale(*startFrame, c->sample_rate, sampleRate);
            const int64_t jitter = c->sample_rate / 100;
            if (wanted > given + jitter) {
                const std::vector<float> silence(
                    size_t(av_rescale(wanted - given, sampleRate, c->sample_rate)) * size_t(channels), 0.0f);
                if (!convertSound(track, silence.data(), int(silence.size() / size_t(channels)), error))
                    return false;
            } else if (wanted < given - jitter) {
                const int64_t overlap = av_rescale(given - wanted, sampleRate, c->sample_rate);
                if (overlap >= frames)
                    return true;
                samples += size_t(overlap) * size_t(channels);
                frames -= int(overlap);
            }
        }
        return convertSound(track, samples, frames, error) && drainAudioFifo(track, false, error);
    }

    bool convertSound(AudioTrack& track, const float* samples, int frames, Error* error)
    {
        AVCodecContext* c = track.encoder.get();
        const int capacity = int(swr_get_out_samples(track.resampler.get(), frames)) + 32;
        uint8_t** converted = nullptr;
        if (av_samples_alloc_array_and_samples(&converted, nullptr, c->ch_layout.nb_channels, capacity,
                                               c->sample_fmt, 0) < 0)
            return fail(writerError(QStringLiteral("Out of memory")), error);
        const auto* input = reinterpret_cast<const uint8_t*>(samples);
        const int count = swr_convert(track.resampler.get(), converted, capacity, &input, frames);
        const bool stored =
            count <= 0 || av_audio_fifo_write(track.fifo.get(), reinterpret_cast<void**>(converted), count) >= count;
        av_freep(&converted[0]);
        av_freep(&converted);
        return stored || fail(writerError(QStringLiteral("Out of memory")), error);
    }

    bool writeTrailer(Error* out)
    {
        if (video && !encode(video->encoder.get(), video->stream, nullptr, out))
            return false;
        for (auto& track : audio) {
            if (!drainAudioFifo(*track, true, out) ||
                !encode(track->encoder.get(), track->stream, nullptr, out))
                return false;
        }
        const int result = av_write_trailer(format.get());
        if (file->failure())
            return failWriting(result, out);
        if (result < 0)
            return fail(writerError(QStringLiteral("Cannot finish the file: %1").arg(ffmpegErrorText(result)),
                                    result),
                        out);
        return true;
    }

    // Once the muxer is done: the file complete on the disk, then closed.
    bool closeFile(Error* out)
    {
        const bool written = fragmented() ? file->sync() : file->flush();
        format.reset();
        if (!written || !file->close())
            return failWriting(AVERROR(EIO), out);
        file.reset();
        return true;
    }

    void close()
    {
        format.reset();
        file.reset();
        video.reset();
        audio.clear();
    }
};

MovieWriter::MovieWriter(const QString& path, ContainerType type) : d(std::make_unique<State>())
{
    // The encoders' statistics on every file would drown the program's log.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_WARNING); });
    d->path = path;
    d->type = type;
}

MovieWriter::~MovieWriter()
{
    bool writing = false;
    {
        std::lock_guard lock(d->mutex);
        writing = d->status == Status::Writing;
    }
    if (writing)
        finish();
    std::lock_guard lock(d->mutex);
    d->close();
}

QString MovieWriter::path() const
{
    return d->path;
}

bool MovieWriter::addVideoTrack(const VideoSettings& settings, Error* error)
{
    std::lock_guard lock(d->mutex);
    if (d->status != Status::Unknown || d->video)
        return d->fail(writerError(QStringLiteral("A picture track cannot be added now")), error);
    if (settings.codec == VideoCodec::HEVC && d->type == ContainerType::M4V) {
        if (d->format && !d->hevcM4V)
            return d->fail(writerError(QStringLiteral("An HEVC track must come first in an M4V file")), error);
        d->hevcM4V = true;
    }
    if (!d->ensureFormat(error))
        return false;
    const QSize size = evenSize(settings.size);
    if (settings.size.isEmpty())
        return d->fail(writerError(QStringLiteral("The picture size is empty")), error);
    if (settings.codec == VideoCodec::ProRes && d->type != ContainerType::QuickTime)
        return d->fail(writerError(QStringLiteral("ProRes pictures need a QuickTime movie")), error);
    const char* encoderName = videoEncoderName(settings.codec);
    const AVCodec* codec = avcodec_find_encoder_by_name(encoderName);
    if (!codec)
        return d->fail(writerError(QStringLiteral("No %1 encoder").arg(QLatin1String(encoderName))), error);
    auto track = std::make_unique<State::VideoTrack>();
    track->settings = settings;
    track->settings.size = size;
    track->encoder.reset(avcodec_alloc_context3(codec));
    AVCodecContext* c = track->encoder.get();
    c->width = size.width();
    c->height = size.height();
    c->pix_fmt = encodedPixelFormat(settings);
    c->time_base = AVRational{1, std::max(1, settings.timeScale)};
    const double rate = settings.expectedFrameRate > 0 ? settings.expectedFrameRate : 30;
    c->framerate = av_d2q(rate, 100000);
    if (settings.maxKeyFrameInterval > 0)
        c->gop_size = settings.maxKeyFrameInterval;
    if (settings.maxBFrames >= 0)
        c->max_b_frames = settings.maxBFrames;
    if (settings.codec == VideoCodec::ProRes) {
        // ProRes has a fixed rate per profile: no bit rate, no preset.
        av_opt_set(c->priv_data, "profile", proResProfileName(settings.proResProfile), 0);
    } else {
        if (settings.averageBitRate > 0)
            c->bit_rate = settings.averageBitRate;
        av_opt_set(c->priv_data, "preset", settings.encoderPreset.toUtf8().constData(), 0);
    }
    // Let the encoder use the machine's cores, as the ffmpeg program does.
    c->thread_count = 0;
    if (settings.codec == VideoCodec::HEVC)
        av_opt_set(c->priv_data, "x265-params", "log-level=error", 0);
    if (d->format->oformat->flags & AVFMT_GLOBALHEADER)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int result = avcodec_open2(c, codec, nullptr);
    if (result < 0)
        return d->fail(
            writerError(QStringLiteral("Cannot open the picture encoder: %1").arg(ffmpegErrorText(result)),
                        result),
            error);
    track->stream = avformat_new_stream(d->format.get(), nullptr);
    if (!track->stream)
        return d->fail(writerError(QStringLiteral("Out of memory")), error);
    avcodec_parameters_from_context(track->stream->codecpar, c);
    if (settings.codec == VideoCodec::HEVC)
        track->stream->codecpar->codec_tag = MKTAG('h', 'v', 'c', '1');
    track->stream->time_base = c->time_base;
    track->stream->avg_frame_rate = c->framerate;
    track->frame.reset(av_frame_alloc());
    track->frame->format = c->pix_fmt;
    track->frame->width = c->width;
    track->frame->height = c->height;
    if (av_frame_get_buffer(track->frame.get(), 0) < 0)
        return d->fail(writerError(QStringLiteral("Out of memory")), error);
    d->video = std::move(track);
    return true;
}

int MovieWriter::addAudioTrack(const AudioSettings& settings, Error* error)
{
    std::lock_guard lock(d->mutex);
    if (d->status != Status::Unknown) {
        d->fail(writerError(QStringLiteral("A sound track cannot be added now")), error);
        return -1;
    }
    if (!d->ensureFormat(error))
        return -1;
    const bool pcm = settings.codec == AudioCodec::PCM16;
    if (pcm && d->type != ContainerType::QuickTime) {
        d->fail(writerError(QStringLiteral("PCM sound needs a QuickTime movie")), error);
        return -1;
    }
    const AVCodec* codec = avcodec_find_encoder(pcm ? AV_CODEC_ID_PCM_S16LE : AV_CODEC_ID_AAC);
    if (!codec) {
        d->fail(writerError(pcm ? QStringLiteral("No PCM encoder") : QStringLiteral("No AAC encoder")), error);
        return -1;
    }
    auto track = std::make_unique<State::AudioTrack>();
    track->settings = settings;
    track->encoder.reset(avcodec_alloc_context3(codec));
    AVCodecContext* c = track->encoder.get();
    c->sample_fmt = pcm ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_FLTP;
    c->sample_rate = settings.sampleRate > 0 ? settings.sampleRate : 48000;
    av_channel_layout_default(&c->ch_layout, std::clamp(settings.channels, 1, 2));
    if (!pcm)
        c->bit_rate = settings.bitRate > 0 ? settings.bitRate : 128000;
    c->time_base = AVRational{1, c->sample_rate};
    if (d->format->oformat->flags & AVFMT_GLOBALHEADER)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int result = avcodec_open2(c, codec, nullptr);
    if (result < 0) {
        d->fail(writerError(QStringLiteral("Cannot open the sound encoder: %1").arg(ffmpegErrorText(result)),
                            result),
                error);
        return -1;
    }
    track->stream = avformat_new_stream(d->format.get(), nullptr);
    if (!track->stream) {
        d->fail(writerError(QStringLiteral("Out of memory")), error);
        return -1;
    }
    avcodec_parameters_from_context(track->stream->codecpar, c);
    track->stream->time_base = c->time_base;
    track->fifo.reset(av_audio_fifo_alloc(c->sample_fmt, c->ch_layout.nb_channels, 4096));
    d->audio.push_back(std::move(track));
    return int(d->audio.size()) - 1;
}

void MovieWriter::setMovieFragmentInterval(double seconds)
{
    std::lock_guard lock(d->mutex);
    if (d->status == Status::Unknown)
        d->fragmentInterval = seconds;
}

double MovieWriter::movieFragmentInterval() const
{
    std::lock_guard lock(d->mutex);
    return d->fragmentInterval;
}

bool MovieWriter::start(Error* error)
{
    std::lock_guard lock(d->mutex);
    if (d->status != Status::Unknown)
        return d->fail(writerError(QStringLiteral("The writer has already started")), error);
    if (!d->video && d->audio.empty())
        return d->fail(writerError(QStringLiteral("The file has no tracks")), error);
    int failure = 0;
    d->file = MuxerFile::create(d->path, &failure);
    if (!d->file)
        return d->fail(
            writerError(
                QStringLiteral("Cannot write \"%1\": %2").arg(d->path, ffmpegErrorText(AVERROR(failure))),
                AVERROR(failure)),
            error);
    d->format->pb = d->file->context();
    d->format->flags |= AVFMT_FLAG_CUSTOM_IO;
    AVDictionary* options = nullptr;
    if (d->hevcM4V)
        av_dict_set(&options, "brand", "M4V ", 0);
    if (d->fragmented()) {
        // The index waits for the first fragment, which tells where each
        // track starts (edit lists keep the encoders' start-up out of view).
        av_dict_set(&options, "movflags", "+delay_moov+default_base_moof", 0);
        const double microseconds = std::min(d->fragmentInterval, 1e6) * 1e6;
        av_dict_set_int(&options, "frag_duration", std::max<int64_t>(1, std::llround(microseconds)), 0);
        // Packets wait for the other tracks no longer than a fragment lasts.
        d->format->max_interleave_delta = std::max<int64_t>(1, std::llround(microseconds));
    }
    const int result = avformat_write_header(d->format.get(), &options);
    av_dict_free(&options);
    if (d->file->failure())
        return d->failWriting(result, error);
    if (result < 0)
        return d->fail(
            writerError(QStringLiteral("Cannot write the file header: %1").arg(ffmpegErrorText(result)),
                        result),
            error);
    if (d->fragmented() && !d->file->sync())
        return d->failWriting(AVERROR(EIO), error);
    d->headerEnd = avio_tell(d->format->pb);
    d->fed.assign(d->format->nb_streams, false);
    d->status = Status::Writing;
    return true;
}

bool MovieWriter::appendVideo(const PixelBufferPtr& picture, qint64 pts, Error* error)
{
    std::lock_guard lock(d->mutex);
    if (d->status != Status::Writing || !d->video) {
        setError(error, d->status == Status::Failed ? d->lastError
                                                    : writerError(QStringLiteral("Not writing pictures")));
        return false;
    }
    State::VideoTrack& track = *d->video;
    if (pts <= track.lastPts) {
        setError(error,
                 writerError(QStringLiteral("Picture time %1 is not after %2").arg(pts).arg(track.lastPts)));
        return false;
    }
    if (!picture)
        return false;
    AVFrame* frame = track.frame.get();
    if (av_frame_make_writable(frame) < 0)
        return d->fail(writerError(QStringLiteral("Out of memory")), error);
    const QSize target = track.settings.size;
    const int sourceFormat = toAVPixelFormat(picture->pixelFormat());
    const QRect place =
        picture->size() == target ? QRect(QPoint(0, 0), target) : letterboxRect(picture->size(), target);
    if (place.size() != target) // black around a picture of another shape
        fillFrameBlack(frame);
    if (place.size() == picture->size() && frame->format == AV_PIX_FMT_YUV420P) {
        PixelBufferLock read(picture, PixelBuffer::ReadOnly);
        const std::array<uint8_t*, 4> planes = framePlacePointers(frame, place);
        if (convertToI420(*picture, {{planes[0], planes[1], planes[2]},
                                     {frame->linesize[0], frame->linesize[1], frame->linesize[2]}}))
            return d->encodePicture(track, pts, error);
    }
    if (!track.scaler || track.scalerSource != picture->size() || track.scalerFormat != sourceFormat) {
        // Without scaling only the colour conversion is left, where the
        // filter makes no visible difference and bilinear is much cheaper.
        const int flags = place.size() == picture->size() ? SWS_FAST_BILINEAR : SWS_BICUBIC;
        track.scaler.reset(sws_getContext(picture->width(), picture->height(), AVPixelFormat(sourceFormat),
                                          place.width(), place.height(), AVPixelFormat(frame->format), flags, nullptr,
                                          nullptr, nullptr));
        track.scalerSource = picture->size();
        track.scalerFormat = sourceFormat;
    }
    if (!track.scaler)
        return d->fail(writerError(QStringLiteral("Cannot convert the picture")), error);
    {
        PixelBufferLock read(picture, PixelBuffer::ReadOnly);
        const uint8_t* source[4] = {picture->baseAddressOfPlane(0), picture->baseAddressOfPlane(1),
                                    picture->baseAddressOfPlane(2), nullptr};
        const int sourceLines[4] = {picture->bytesPerRowOfPlane(0), picture->bytesPerRowOfPlane(1),
                                    picture->bytesPerRowOfPlane(2), 0};
        const std::array<uint8_t*, 4> target = framePlacePointers(frame, place);
        sws_scale(track.scaler.get(), source, sourceLines, 0, picture->height(), target.data(), frame->linesize);
    }
    return d->encodePicture(track, pts, error);
}

bool MovieWriter::repeatVideo(qint64 pts, Error* error)
{
    std::lock_guard lock(d->mutex);
    if (d->status != Status::Writing || !d->video || d->video->written == 0) {
        setError(error, writerError(QStringLiteral("No picture to repeat")));
        return false;
    }
    State::VideoTrack& track = *d->video;
    if (pts <= track.lastPts)
        return false;
    if (av_frame_make_writable(track.frame.get()) < 0)
        return d->fail(writerError(QStringLiteral("Out of memory")), error);
    return d->encodePicture(track, pts, error);
}

bool MovieWriter::appendAudio(int index, const float* samples, int frames, int channels, int sampleRate,
                              Error* error)
{
    std::lock_guard lock(d->mutex);
    return d->appendSound(index, samples, frames, channels, sampleRate, std::nullopt, error);
}

bool MovieWriter::appendAudioAt(int index, const float* samples, int frames, int channels, int sampleRate,
                                qint64 startFrame, Error* error)
{
    std::lock_guard lock(d->mutex);
    return d->appendSound(index, samples, frames, channels, sampleRate, startFrame, error);
}

bool MovieWriter::finish(Error* error)
{
    std::lock_guard lock(d->mutex);
    if (d->status != Status::Writing) {
        setError(error,
                 d->status == Status::Failed ? d->lastError : writerError(QStringLiteral("Not writing")));
        return false;
    }
    if (!d->writeTrailer(error) || !d->closeFile(error))
        return false;
    d->status = Status::Completed;
    if (d->fragmented()) {
        if (const auto failed = finishFragmentedMovie(d->path))
            qCWarning(lcMedia) << "movie writer" << d->path << "stays fragmented:" << failed->message();
    }
    return true;
}

void MovieWriter::cancel()
{
    std::lock_guard lock(d->mutex);
    d->format.reset();
    d->file.reset();
    if (d->status == Status::Writing || d->status == Status::Failed)
        QFile::remove(d->path);
    d->status = Status::Cancelled;
}

MovieWriter::Status MovieWriter::status() const
{
    std::lock_guard lock(d->mutex);
    return d->status;
}

Error MovieWriter::error() const
{
    std::lock_guard lock(d->mutex);
    return d->lastError;
}

qint64 MovieWriter::videoFramesWritten() const
{
    std::lock_guard lock(d->mutex);
    return d->video ? d->video->written : 0;
}

double MovieWriter::audioSecondsWritten() const
{
    std::lock_guard lock(d->mutex);
    if (d->audio.empty())
        return 0;
    const auto& track = *d->audio.front();
    return double(track.nextPts + av_audio_fifo_size(track.fifo.get())) / track.encoder->sample_rate;
}

} // namespace platform::media
