#include "platform/media/Remuxer.h"

#include "platform/media/FFmpegHandles.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <QFile>

#include <deque>
#include <memory>
#include <vector>

namespace platform::media {

namespace {

Error remuxError(const QString& message, int code = -1)
{
    return Error::make(QStringLiteral("Remuxer"), code, message);
}

// One file being read.
struct RemuxInput
{
    QString path;
    InputFormatPtr context;
    bool ended = false;
};

// One track being copied: the packets read for it wait here in file order.
struct RemuxSource
{
    RemuxInput* input = nullptr;
    int streamIndex = -1;
    AVStream* out = nullptr;
    int64_t startTime = 0;
    std::deque<PacketPtr> queue;
    bool done = false; // cut off; later packets are dropped

    double headSeconds() const
    {
        const AVStream* in = input->context->streams[streamIndex];
        const AVPacket* head = queue.front().get();
        const int64_t ts = head->dts != AV_NOPTS_VALUE ? head->dts : head->pts;
        return ts == AV_NOPTS_VALUE ? 0 : (ts - startTime) * av_q2d(in->time_base);
    }
};

// Reads `source`'s file until `source` has a packet or the file ends, handing
// packets of the file's other copied tracks to them on the way.
void readAhead(RemuxSource& source, std::deque<RemuxSource>& sources)
{
    RemuxInput& input = *source.input;
    while (source.queue.empty() && !source.done && !input.ended) {
        PacketPtr packet(av_packet_alloc());
        if (av_read_frame(input.context.get(), packet.get()) < 0) {
            input.ended = true;
            break;
        }
        if (packet->flags & AV_PKT_FLAG_CORRUPT)
            continue;
        for (RemuxSource& taker : sources) {
            if (taker.input == &input && taker.streamIndex == packet->stream_index && !taker.done) {
                taker.queue.push_back(std::move(packet));
                break;
            }
        }
    }
}

// The stream `track` names in `input`, or -1.
int streamForTrack(const Remuxer::Track& track, AVFormatContext* input)
{
    const AVMediaType wanted = track.mediaType == MediaType::Audio ? AVMEDIA_TYPE_AUDIO : AVMEDIA_TYPE_VIDEO;
    if (track.streamIndex < 0)
        return av_find_best_stream(input, wanted, -1, -1, nullptr, 0);
    const bool fits = unsigned(track.streamIndex) < input->nb_streams &&
                      input->streams[track.streamIndex]->codecpar->codec_type == wanted;
    return fits ? track.streamIndex : -1;
}

} // namespace

bool Remuxer::remux(const QList<Track>& tracks, const QString& output, ContainerType type, double maxDuration,
                    Error* error, std::atomic<float>* progress)
{
    return remux(tracks, output, type, Options{.maxDuration = maxDuration}, error, progress);
}

bool Remuxer::remux(const QList<Track>& tracks, const QString& output, ContainerType type,
                    const Options& options, Error* error, std::atomic<float>* progress)
{
    AVFormatContext* raw = nullptr;
    if (avformat_alloc_output_context2(&raw, nullptr, muxerName(type), output.toUtf8().constData()) < 0 ||
        !raw) {
        setError(error, remuxError(QStringLiteral("Cannot make \"%1\"").arg(output)));
        return false;
    }
    OutputFormatPtr out(raw);
    std::vector<std::unique_ptr<RemuxInput>> inputs;
    std::deque<RemuxSource> sources;
    double total = options.maxDuration;
    for (const Track& track : tracks) {
        RemuxInput* input = nullptr;
        for (const auto& open : inputs) {
            if (open->path == track.path)
                input = open.get();
        }
        if (!input) {
            AVFormatContext* context = nullptr;
            if (avformat_open_input(&context, track.path.toUtf8().constData(), nullptr, nullptr) < 0) {
                setError(error, remuxError(QStringLiteral("Cannot open \"%1\"").arg(track.path)));
                return false;
            }
            inputs.push_back(std::make_unique<RemuxInput>());
            input = inputs.back().get();
            input->path = track.path;
            input->context.reset(context);
            if (avformat_find_stream_info(context, nullptr) < 0) {
                setError(error, remuxError(QStringLiteral("Cannot read \"%1\"").arg(track.path)));
                return false;
            }
        }
        AVFormatContext* context = input->context.get();
        RemuxSource source;
        source.input = input;
        source.streamIndex = streamForTrack(track, context);
        if (source.streamIndex < 0) {
            setError(error, remuxError(QStringLiteral("\"%1\" has no %2 track")
                                           .arg(track.path, track.mediaType == MediaType::Audio
                                                                ? QStringLiteral("sound")
                                                                : QStringLiteral("picture"))));
            return false;
        }
        AVStream* in = context->streams[source.streamIndex];
        if (!options.keepTimes && in->start_time != AV_NOPTS_VALUE)
            source.startTime = in->start_time;
        source.out = avformat_new_stream(out.get(), nullptr);
        if (!source.out || avcodec_parameters_copy(source.out->codecpar, in->codecpar) < 0) {
            setError(error, remuxError(QStringLiteral("Out of memory")));
            return false;
        }
        // Let the muxer pick the tag its container uses, except for HEVC,
        // whose "hvc1" tag players look for.
        if (in->codecpar->codec_id != AV_CODEC_ID_HEVC)
            source.out->codecpar->codec_tag = 0;
        else
            source.out->codecpar->codec_tag = MKTAG('h', 'v', 'c', '1');
        source.out->time_base = in->time_base;
        if (options.maxDuration <= 0 && context->duration > 0)
            total = std::max(total, double(context->duration) / AV_TIME_BASE);
        sources.push_back(std::move(source));
    }
    int result = avio_open(&out->pb, output.toUtf8().constData(), AVIO_FLAG_WRITE);
    if (result < 0) {
        setError(error, remuxError(QStringLiteral("Cannot write \"%1\"").arg(output), result));
        return false;
    }
    AVDictionary* muxerOptions = nullptr;
    if (options.fastStart)
        av_dict_set(&muxerOptions, "movflags", "+faststart", 0);
    result = avformat_write_header(out.get(), &muxerOptions);
    av_dict_free(&muxerOptions);
    if (result < 0) {
        setError(error, remuxError(QStringLiteral("Cannot write the header of \"%1\"").arg(output), result));
        QFile::remove(output);
        return false;
    }
    bool ok = true;
    while (ok) {
        // The track whose next packet comes first, so the file stays interleaved.
        RemuxSource* next = nullptr;
        for (RemuxSource& source : sources) {
            readAhead(source, sources);
            if (!source.queue.empty() && (!next || source.headSeconds() < next->headSeconds()))
                next = &source;
        }
        if (!next)
            break;
        const double seconds = next->headSeconds();
        if (options.maxDuration > 0 && seconds >= options.maxDuration - 1e-6) {
            next->queue.clear();
            next->done = true;
            continue;
        }
        const PacketPtr packet = std::move(next->queue.front());
        next->queue.pop_front();
        const AVStream* in = next->input->context->streams[next->streamIndex];
        if (packet->pts != AV_NOPTS_VALUE)
            packet->pts -= next->startTime;
        if (packet->dts != AV_NOPTS_VALUE)
            packet->dts -= next->startTime;
        av_packet_rescale_ts(packet.get(), in->time_base, next->out->time_base);
        packet->stream_index = next->out->index;
        packet->pos = -1;
        result = av_interleaved_write_frame(out.get(), packet.get());
        if (result < 0) {
            setError(error, remuxError(QStringLiteral("Writing \"%1\" failed").arg(output), result));
            ok = false;
        }
        if (progress && total > 0)
            progress->store(float(std::min(1.0, seconds / total)));
    }
    if (ok) {
        result = av_write_trailer(out.get());
        if (result < 0 || out->pb->error < 0) {
            setError(error, remuxError(QStringLiteral("Cannot finish \"%1\"").arg(output), result));
            ok = false;
        }
    }
    avio_closep(&out->pb);
    if (!ok)
        QFile::remove(output);
    else if (progress)
        progress->store(1.0f);
    return ok;
}

} // namespace platform::media
