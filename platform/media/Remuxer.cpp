#include "platform/media/Remuxer.h"

#include "platform/media/FFmpegHandles.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <QFile>

#include <limits>
#include <vector>

namespace platform::media {

namespace {

Error remuxError(const QString& message, int code = -1)
{
    return Error::make(QStringLiteral("Remuxer"), code, message);
}

struct Source
{
    InputFormatPtr input;
    int streamIndex = -1;
    AVStream* out = nullptr;
    PacketPtr pending{av_packet_alloc()};
    bool hasPending = false;
    int64_t startTime = 0;

    double pendingSeconds() const
    {
        const AVStream* in = input->streams[streamIndex];
        const int64_t ts = pending->dts != AV_NOPTS_VALUE ? pending->dts : pending->pts;
        return ts == AV_NOPTS_VALUE ? 0 : (ts - startTime) * av_q2d(in->time_base);
    }

    void readNext()
    {
        hasPending = false;
        while (av_read_frame(input.get(), pending.get()) >= 0) {
            if (pending->stream_index == streamIndex) {
                hasPending = true;
                return;
            }
            av_packet_unref(pending.get());
        }
    }
};

} // namespace

bool Remuxer::remux(const QList<Track>& tracks, const QString& output, ContainerType type, double maxDuration,
                    Error* error, std::atomic<float>* progress)
{
    AVFormatContext* raw = nullptr;
    if (avformat_alloc_output_context2(&raw, nullptr, muxerName(type), output.toUtf8().constData()) < 0 ||
        !raw) {
        setError(error, remuxError(QStringLiteral("Cannot make \"%1\"").arg(output)));
        return false;
    }
    OutputFormatPtr out(raw);
    std::vector<Source> sources;
    double total = maxDuration;
    for (const Track& track : tracks) {
        Source source;
        AVFormatContext* input = nullptr;
        if (avformat_open_input(&input, track.path.toUtf8().constData(), nullptr, nullptr) < 0) {
            setError(error, remuxError(QStringLiteral("Cannot open \"%1\"").arg(track.path)));
            return false;
        }
        source.input.reset(input);
        if (avformat_find_stream_info(input, nullptr) < 0) {
            setError(error, remuxError(QStringLiteral("Cannot read \"%1\"").arg(track.path)));
            return false;
        }
        const AVMediaType wanted =
            track.mediaType == MediaType::Audio ? AVMEDIA_TYPE_AUDIO : AVMEDIA_TYPE_VIDEO;
        source.streamIndex = av_find_best_stream(input, wanted, -1, -1, nullptr, 0);
        if (source.streamIndex < 0) {
            setError(error, remuxError(QStringLiteral("\"%1\" has no %2 track")
                                           .arg(track.path, wanted == AVMEDIA_TYPE_AUDIO
                                                                ? QStringLiteral("sound")
                                                                : QStringLiteral("picture"))));
            return false;
        }
        AVStream* in = input->streams[source.streamIndex];
        source.startTime = in->start_time != AV_NOPTS_VALUE ? in->start_time : 0;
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
        if (total <= 0 && input->duration > 0)
            total = std::max(total, double(input->duration) / AV_TIME_BASE);
        sources.push_back(std::move(source));
    }
    int result = avio_open(&out->pb, output.toUtf8().constData(), AVIO_FLAG_WRITE);
    if (result < 0) {
        setError(error, remuxError(QStringLiteral("Cannot write \"%1\"").arg(output), result));
        return false;
    }
    result = avformat_write_header(out.get(), nullptr);
    if (result < 0) {
        setError(error, remuxError(QStringLiteral("Cannot write the header of \"%1\"").arg(output), result));
        QFile::remove(output);
        return false;
    }
    for (Source& source : sources)
        source.readNext();
    bool ok = true;
    while (ok) {
        // The source whose next packet comes first, so the file stays interleaved.
        Source* next = nullptr;
        for (Source& source : sources) {
            if (source.hasPending && (!next || source.pendingSeconds() < next->pendingSeconds()))
                next = &source;
        }
        if (!next)
            break;
        const double seconds = next->pendingSeconds();
        if (maxDuration > 0 && seconds >= maxDuration - 1e-6) {
            av_packet_unref(next->pending.get());
            next->hasPending = false;
            continue;
        }
        AVPacket* packet = next->pending.get();
        const AVStream* in = next->input->streams[next->streamIndex];
        if (packet->pts != AV_NOPTS_VALUE)
            packet->pts -= next->startTime;
        if (packet->dts != AV_NOPTS_VALUE)
            packet->dts -= next->startTime;
        av_packet_rescale_ts(packet, in->time_base, next->out->time_base);
        packet->stream_index = next->out->index;
        packet->pos = -1;
        result = av_interleaved_write_frame(out.get(), packet);
        if (result < 0) {
            setError(error, remuxError(QStringLiteral("Writing \"%1\" failed").arg(output), result));
            ok = false;
        }
        if (progress && total > 0)
            progress->store(float(std::min(1.0, seconds / total)));
        next->readNext();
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
