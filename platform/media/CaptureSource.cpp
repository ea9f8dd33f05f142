#include "platform/media/CaptureSource.h"

#include "platform/media/CaptureDecoder.h"

#include "platform/media/FFmpegError.h"
#include "platform/media/FFmpegHandles.h"
#include "platform/media/MediaLog.h"
#include "platform/media/SoundClock.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libavutil/time.h>
#include <libswresample/swresample.h>
}

#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::media {

namespace {

Error sourceError(const QString& message, int code = -1)
{
    return Error::make(QStringLiteral("CaptureSource"), code, message);
}

} // namespace

struct CaptureSource::State
{
    struct Stream
    {
        AVStream* stream = nullptr;
        CaptureDecoder decoder;
        SwrContextPtr resampler;
        bool hasOffset = false;
        double offset = 0;
        SoundClock soundClock;
    };

    CaptureSourceSpec spec;
    std::function<double()> clock;
    InputFormatPtr format;
    std::vector<Stream> streams;
    std::atomic<bool> stopping = false;
    std::jthread thread;

    double sampleTime(Stream& s, int64_t pts)
    {
        const double now = clock();
        if (pts == AV_NOPTS_VALUE)
            return now;
        const double seconds = pts * av_q2d(s.stream->time_base);
        if (!s.hasOffset) {
            // x11grab stamps with the wall clock: keep that, so the picture
            // keeps the moment it was taken. Other devices count from their
            // own start, which becomes "now".
            const double wallClock = av_gettime() / 1e6;
            s.offset = std::fabs(seconds - wallClock) < 60 ? now - wallClock : now - seconds;
            s.hasOffset = true;
        }
        return seconds + s.offset;
    }

    void deliverAudio(Stream& s, const AVFrame* frame, const Sink& sink)
    {
        const int channels = frame->ch_layout.nb_channels;
        if (!s.resampler) {
            SwrContext* swr = nullptr;
            auto* layout = const_cast<AVChannelLayout*>(&frame->ch_layout);
            const int made =
                swr_alloc_set_opts2(&swr, layout, AV_SAMPLE_FMT_FLT, frame->sample_rate, layout,
                                    AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr);
            SwrContextPtr resampler(swr);
            if (made < 0 || swr_init(swr) < 0)
                return;
            s.resampler = std::move(resampler);
        }
        AudioSample sample;
        sample.channels = channels;
        sample.sampleRate = frame->sample_rate;
        // The sound server's stamps start far off and take a second to
        // settle; its samples keep better time.
        sample.time = spec.inputFormat == QLatin1String("pulse")
                          ? s.soundClock.blockTime(clock(), frame->nb_samples, frame->sample_rate)
                          : sampleTime(s, frame->pts);
        sample.samples.resize(size_t(frame->nb_samples) * channels);
        auto* out = reinterpret_cast<uint8_t*>(sample.samples.data());
        const int converted =
            swr_convert(s.resampler.get(), &out, frame->nb_samples,
                        const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
        if (converted <= 0)
            return;
        sample.samples.resize(size_t(converted) * channels);
        if (sink.audio)
            sink.audio(sample);
    }

    void handlePacket(Stream& s, AVPacket* packet, const Sink& sink)
    {
        s.decoder.decode(
            packet,
            [&](const PixelBufferPtr& picture, int64_t pts) {
                VideoSample sample{picture, sampleTime(s, pts)};
                if (sink.video)
                    sink.video(sample);
            },
            [&](const AVFrame* frame) { deliverAudio(s, frame, sink); });
    }

    void run(std::stop_token stop, Sink sink)
    {
        const PacketPtr packet(av_packet_alloc());
        while (!stop.stop_requested()) {
            const int result = av_read_frame(format.get(), packet.get());
            if (result == AVERROR(EAGAIN)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            if (result < 0) {
                if (!stop.stop_requested() && sink.failed)
                    sink.failed(sourceError(
                        QStringLiteral("The capture input ended: %1").arg(ffmpegErrorText(result)), result));
                break;
            }
            if (packet->stream_index >= 0 && size_t(packet->stream_index) < streams.size())
                handlePacket(streams[packet->stream_index], packet.get(), sink);
            av_packet_unref(packet.get());
        }
    }
};

CaptureSource::CaptureSource(CaptureSourceSpec spec, std::function<double()> clock)
    : d(std::make_unique<State>())
{
    d->spec = std::move(spec);
    d->clock = std::move(clock);
}

CaptureSource::~CaptureSource()
{
    stop();
}

bool CaptureSource::open(Error* error)
{
    static std::once_flag once;
    std::call_once(once, [] { avdevice_register_all(); });
    const AVInputFormat* input = av_find_input_format(d->spec.inputFormat.toUtf8().constData());
    if (!input) {
        setError(error, sourceError(QStringLiteral("No capture driver \"%1\"").arg(d->spec.inputFormat)));
        return false;
    }
    QMap<QString, QString> specOptions = d->spec.options;
    // Without a fragment size the sound server hands out sound in blocks as
    // long as the source's latency (up to two seconds for a null sink's
    // monitor): the sound would lag the picture and the end of a recording
    // would be lost. 20 ms of 48 kHz stereo 16-bit sound.
    if (d->spec.inputFormat == QLatin1String("pulse") &&
        !specOptions.contains(QStringLiteral("fragment_size")))
        specOptions.insert(QStringLiteral("fragment_size"), QStringLiteral("3840"));
    AVDictionary* options = nullptr;
    for (auto it = specOptions.constBegin(); it != specOptions.constEnd(); ++it)
        av_dict_set(&options, it.key().toUtf8().constData(), it.value().toUtf8().constData(), 0);
    AVFormatContext* context = avformat_alloc_context();
    context->interrupt_callback.callback = [](void* opaque) {
        return static_cast<std::atomic<bool>*>(opaque)->load() ? 1 : 0;
    };
    context->interrupt_callback.opaque = &d->stopping;
    const int result = avformat_open_input(&context, d->spec.url.toUtf8().constData(), input, &options);
    av_dict_free(&options);
    if (result < 0) {
        setError(error, sourceError(QStringLiteral("Cannot open %1 \"%2\": %3")
                                        .arg(d->spec.inputFormat, d->spec.url, ffmpegErrorText(result)),
                                    result));
        return false;
    }
    d->format.reset(context);
    for (unsigned i = 0; i < context->nb_streams; ++i)
        d->streams.push_back(
            {context->streams[i], CaptureDecoder(context->streams[i]->codecpar), {}, false, 0, {}});
    return true;
}

void CaptureSource::start(Sink sink)
{
    if (!d->format || d->thread.joinable())
        return;
    d->stopping = false;
    d->thread = std::jthread([this, sink = std::move(sink)](std::stop_token stop) { d->run(stop, sink); });
}

void CaptureSource::stop()
{
    d->stopping = true;
    if (d->thread.joinable()) {
        d->thread.request_stop();
        d->thread.join();
    }
    d->streams.clear();
    d->format.reset();
}

} // namespace platform::media
