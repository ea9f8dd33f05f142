// The export's writers against FFmpeg's own program on the same work: a 60 s
// 1920x1080 30 fps H.264/AAC movie is decoded and its pictures and sound are
// pushed, as the export pushes them, into a writer set as an export sets it
// (1280x720 libx264 with the transcoder's preset and tune, a key frame
// every 30 frames, no B-frames, 5 Mbit/s, AAC 128 kbit/s stereo 44.1 kHz);
// `ffmpeg` does the same transcoding with the same options in the same run.
//   - BM_VideoEncodeVersusFfmpeg: the engine's transcoder (VideoEncode).
//     Expected: ratio (our speed over ffmpeg's, each side's quickest of two
//     alternating rounds) at least 0.95; cpuRatio compares the CPU time the
//     two spend, which a busy machine disturbs less.
//   - BM_AssetWriteVersusFfmpeg: the movie writer (QVAssetWrite) at its own
//     settings (its preset, a key frame a second, sound at 44.1 kHz written
//     by the movie writer), against ffmpeg with those options, timed the
//     same way.
// Both outputs are checked with ffprobe (picture size, frame count, length of
// both streams) and the figures printed.
// The movie is made once with ffmpeg and kept beside this program
// ("bench-media", see BenchSupport.h). Run by hand:
//   build/bench/bench_export_encode

#include "bench/BenchSupport.h"
#include "engine/decode/AVFrameData.h"
#include "engine/export/QVAssetWrite.h"
#include "engine/export/VideoEncode.h"
#include "platform/media/FFmpegHandles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace {

// The export's settings.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFps = bench::kBenchMovieFps;
constexpr int kKeyFrameInterval = 30;
constexpr int kVideoKbps = 5000;
constexpr int kAudioKbps = 128;
constexpr int kSampleRate = 44100;
constexpr int kChannels = 2;

QString sourceMovie()
{
    return bench::benchMedia(
        "export-60s-1080p30-aac.mp4",
        {"-f", "lavfi", "-i",
         QStringLiteral("testsrc2=size=1920x1080:rate=%1:duration=60").arg(kFps), "-f", "lavfi", "-i",
         "sine=frequency=440:sample_rate=44100:duration=60", "-ac", "2", "-c:v", "libx264", "-preset", "veryfast",
         "-g", "90", "-b:v", "4M", "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "128k"},
        "60 s with sound");
}

// The same transcoding by the ffmpeg program: the transcoder's encoder
// options, its fast bilinear scaling, and the default thread counts on both
// sides.
QStringList ffmpegArguments(const QString& input, const QString& output)
{
    return {"-y", "-i", input, "-vf", QStringLiteral("scale=%1:%2").arg(kWidth).arg(kHeight), "-sws_flags",
            "fast_bilinear", "-c:v", "libx264", "-preset", "slow", "-tune", "zerolatency", "-g",
            QString::number(kKeyFrameInterval), "-bf", "0", "-b:v", QStringLiteral("%1k").arg(kVideoKbps),
            "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", QStringLiteral("%1k").arg(kAudioKbps), "-ar",
            QString::number(kSampleRate), "-ac", QString::number(kChannels), output};
}

// Where the decoded movie goes: one call per picture, one per block of
// interleaved 16-bit sound of `blockSamples` samples per channel.
struct WriterSink
{
    int blockSamples = 1024;
    std::function<void(engine::AVFrameData)> picture;
    std::function<void(const int16_t* samples, int length, float time)> sound;
};

// Decodes `path` with the libraries (the decoder's default threads, as the
// ffmpeg program has them) and feeds `sink` in time order, as the export
// pushes its frames. False when the file cannot be read.
bool decodeInto(const QString& path, const WriterSink& sink)
{
    AVFormatContext* opened = nullptr;
    if (avformat_open_input(&opened, path.toUtf8().constData(), nullptr, nullptr) < 0)
        return false;
    platform::media::InputFormatPtr input(opened);
    if (avformat_find_stream_info(opened, nullptr) < 0)
        return false;
    const int videoIndex = av_find_best_stream(opened, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int audioIndex = av_find_best_stream(opened, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (videoIndex < 0 || audioIndex < 0)
        return false;
    const auto openDecoder = [&](int index) {
        const AVStream* stream = opened->streams[index];
        const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
        platform::media::CodecContextPtr context(codec ? avcodec_alloc_context3(codec) : nullptr);
        if (!context || avcodec_parameters_to_context(context.get(), stream->codecpar) < 0)
            return platform::media::CodecContextPtr{};
        context->thread_count = 0;
        context->pkt_timebase = stream->time_base;
        if (avcodec_open2(context.get(), codec, nullptr) < 0)
            return platform::media::CodecContextPtr{};
        return context;
    };
    platform::media::CodecContextPtr video = openDecoder(videoIndex);
    platform::media::CodecContextPtr audio = openDecoder(audioIndex);
    if (!video || !audio)
        return false;

    SwrContext* made = nullptr;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    swr_alloc_set_opts2(&made, &stereo, AV_SAMPLE_FMT_S16, kSampleRate, &audio->ch_layout, audio->sample_fmt,
                        audio->sample_rate, 0, nullptr);
    platform::media::SwrContextPtr resampler(made);
    if (!resampler || swr_init(made) < 0)
        return false;

    const double videoBase = av_q2d(opened->streams[videoIndex]->time_base);
    std::vector<int16_t> pending;
    int64_t blocksSent = 0;
    const auto pushSound = [&](const AVFrame* frame) {
        const int room = swr_get_out_samples(made, frame ? frame->nb_samples : 0);
        if (room <= 0)
            return;
        const size_t before = pending.size();
        pending.resize(before + size_t(room) * kChannels);
        uint8_t* out = reinterpret_cast<uint8_t*>(pending.data() + before);
        const int converted =
            swr_convert(made, &out, room, frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr,
                        frame ? frame->nb_samples : 0);
        pending.resize(before + size_t(std::max(converted, 0)) * kChannels);
        const size_t block = size_t(sink.blockSamples) * kChannels;
        size_t used = 0;
        while (pending.size() - used >= block) {
            sink.sound(pending.data() + used, sink.blockSamples,
                       float(double(blocksSent * sink.blockSamples) / kSampleRate));
            ++blocksSent;
            used += block;
        }
        pending.erase(pending.begin(), pending.begin() + ptrdiff_t(used));
    };
    const auto pushPicture = [&](const AVFrame* frame) {
        engine::AVFrameData record;
        record.kind = engine::AVFrameData::PlanarYUV420;
        record.width = frame->width;
        record.height = frame->height;
        record.plane0 = frame->data[0];
        record.plane1 = frame->data[1];
        record.plane2 = frame->data[2];
        record.stride0 = frame->linesize[0];
        record.stride1 = frame->linesize[1];
        record.stride2 = frame->linesize[2];
        record.time = float(double(frame->best_effort_timestamp) * videoBase);
        sink.picture(record);
    };
    const auto receive = [&](AVCodecContext* codec, AVFrame* frame) {
        while (avcodec_receive_frame(codec, frame) >= 0) {
            if (codec == video.get())
                pushPicture(frame);
            else
                pushSound(frame);
            av_frame_unref(frame);
        }
    };

    platform::media::PacketPtr packet(av_packet_alloc());
    platform::media::FramePtr frame(av_frame_alloc());
    while (av_read_frame(opened, packet.get()) >= 0) {
        AVCodecContext* codec = packet->stream_index == videoIndex ? video.get()
            : packet->stream_index == audioIndex                   ? audio.get()
                                                                   : nullptr;
        if (codec && avcodec_send_packet(codec, packet.get()) >= 0)
            receive(codec, frame.get());
        av_packet_unref(packet.get());
    }
    for (AVCodecContext* codec : {video.get(), audio.get()}) {
        avcodec_send_packet(codec, nullptr);
        receive(codec, frame.get());
    }
    pushSound(nullptr);
    // The export's last block is short rather than lost.
    if (!pending.empty())
        sink.sound(pending.data(), int(pending.size() / kChannels),
                   float(double(blocksSent * sink.blockSamples) / kSampleRate));
    return true;
}

// What ffprobe finds in a written movie.
struct MovieFigures
{
    int width = 0;
    int height = 0;
    int frames = 0;
    double videoSeconds = 0;
    double audioSeconds = 0;
};

MovieFigures probeMovie(const QString& path)
{
    QProcess ffprobe;
    ffprobe.start("ffprobe", {"-v", "error", "-count_frames", "-show_streams", "-of", "json", path});
    ffprobe.waitForFinished(-1);
    MovieFigures figures;
    const QJsonArray streams = QJsonDocument::fromJson(ffprobe.readAllStandardOutput())["streams"].toArray();
    for (const auto& each : streams) {
        const QJsonObject stream = each.toObject();
        if (stream["codec_type"] == "video") {
            figures.width = stream["width"].toInt();
            figures.height = stream["height"].toInt();
            figures.frames = stream["nb_read_frames"].toString().toInt();
            figures.videoSeconds = stream["duration"].toString().toDouble();
        } else if (stream["codec_type"] == "audio") {
            figures.audioSeconds = stream["duration"].toString().toDouble();
        }
    }
    return figures;
}

void reportMovie(benchmark::State& state, const char* who, const QString& path)
{
    const MovieFigures f = probeMovie(path);
    std::fprintf(stderr, "%-12s %dx%d, %d frames, video %.3f s, audio %.3f s\n", who, f.width, f.height,
                 f.frames, f.videoSeconds, f.audioSeconds);
    const std::string prefix(who);
    state.counters[prefix + "Frames"] = f.frames;
    state.counters[prefix + "AudioS"] = f.audioSeconds;
    if (f.width != kWidth || f.height != kHeight || f.frames != 60 * kFps)
        state.SkipWithError((prefix + " wrote a movie of the wrong shape").c_str());
}

// Wall and CPU seconds of one run.
bench::RunTimes ffmpegRun(const QStringList& arguments)
{
    return bench::timeRun(RUSAGE_CHILDREN, [&] { return bench::runFfmpeg(arguments); });
}

// One export-paced run through the transcoder; false, with the reason, when
// it failed.
bool writeWithVideoEncode(const QString& input, const QString& output, QString* error)
{
    engine::VideoEncode encode;
    encode.keyFrameInterval = kKeyFrameInterval;
    if (!encode.openOutput(output, "H264", kVideoKbps, "AAC", kSampleRate, kWidth, kHeight, kFps, "Stereo",
                           kAudioKbps)) {
        *error = encode.lastError();
        return false;
    }
    WriterSink sink;
    sink.blockSamples = encode.audioFrameSize();
    sink.picture = [&](engine::AVFrameData record) { encode.addVideoFrame(record); };
    sink.sound = [&](const int16_t* samples, int length, float time) {
        encode.addAudioSamples(samples, length, kSampleRate, kChannels, time);
    };
    const bool decoded = decodeInto(input, sink);
    if (!encode.finish() || !decoded) {
        *error = QStringLiteral("the transcoder did not write the movie");
        return false;
    }
    return true;
}

// Rounds of turns the two sides take on the shared machine.
constexpr int kRounds = 2;

void BM_VideoEncodeVersusFfmpeg(benchmark::State& state)
{
    const QString input = sourceMovie();
    if (input.isEmpty()) {
        state.SkipWithError("ffmpeg could not make the movie");
        return;
    }
    QTemporaryDir folder;
    const QString ours = folder.filePath("videoencode.mp4");
    const QString theirs = folder.filePath("ffmpeg.mp4");
    for (auto _ : state) {
        const bool compared = bench::compareInTurns(
            state, "VideoEncode", kRounds,
            [&](QString* error) {
                return bench::timeRun(RUSAGE_SELF, [&] { return writeWithVideoEncode(input, ours, error); });
            },
            [&] { return ffmpegRun(ffmpegArguments(input, theirs)); });
        if (!compared)
            return;
        reportMovie(state, "VideoEncode", ours);
        reportMovie(state, "ffmpeg", theirs);
    }
}
BENCHMARK(BM_VideoEncodeVersusFfmpeg)->Iterations(1)->Unit(benchmark::kSecond);

// The movie writer as an export opens it: its own encoder preset and a key
// frame every second (keyFrameInterval 0), B-frames as the preset has them,
// sound at 44.1 kHz straight into the movie.
QStringList assetWriteFfmpegArguments(const QString& input, const QString& output)
{
    return {"-y", "-i", input, "-vf", QStringLiteral("scale=%1:%2").arg(kWidth).arg(kHeight), "-c:v",
            "libx264", "-preset", "veryfast", "-g", QString::number(kFps), "-b:v",
            QStringLiteral("%1k").arg(kVideoKbps), "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a",
            QStringLiteral("%1k").arg(kAudioKbps), "-ar", QString::number(kSampleRate), "-ac",
            QString::number(kChannels), output};
}

// The movie writer (QVAssetWrite) takes the same decoded movie. The export
// hands it pictures of the export size in BGRA and mono sound, so each
// decoded picture is first scaled into one BGRA buffer (the export's mixer
// output) and each sound block mixed down to one channel. Empty on success,
// else what went wrong.
QString writeWithAssetWrite(const QString& input, const QString& output)
{
    engine::QVAssetWrite writer;
    platform::Error error;
    if (!writer.exportWithPath(output, QSizeF(kWidth, kHeight), kFps, "H264", kVideoKbps, "AAC", kAudioKbps,
                               kSampleRate, "Stereo", &error))
        return error.message();
    const platform::media::PixelBufferPtr picture =
        platform::media::PixelBuffer::create(platform::media::PixelFormat::BGRA32, kWidth, kHeight);
    const platform::media::FramePtr pictureFrame = picture->toAVFrame();
    // The mixer renders on the GPU. Its stand-in here scales first and
    // makes BGRA of the small picture, which costs half as much processor
    // time as doing both at once. One thread: the encoder keeps every core
    // busy already, and handing each picture to more threads and waiting
    // for them made the whole run slower.
    const auto makeScaler = [](int width, int height, AVPixelFormat from, AVPixelFormat to) {
        SwsContext* scaler = sws_alloc_context();
        av_opt_set_int(scaler, "srcw", width, 0);
        av_opt_set_int(scaler, "srch", height, 0);
        av_opt_set_int(scaler, "src_format", from, 0);
        av_opt_set_int(scaler, "dstw", kWidth, 0);
        av_opt_set_int(scaler, "dsth", kHeight, 0);
        av_opt_set_int(scaler, "dst_format", to, 0);
        av_opt_set_int(scaler, "sws_flags", SWS_FAST_BILINEAR, 0);
        av_opt_set_int(scaler, "threads", 1, 0);
        if (sws_init_context(scaler, nullptr, nullptr) < 0)
            sws_freeContext(std::exchange(scaler, nullptr));
        return scaler;
    };
    SwsContext* scaler = nullptr;
    SwsContext* toBgra = makeScaler(kWidth, kHeight, AV_PIX_FMT_YUV420P, AV_PIX_FMT_BGRA);
    platform::media::FramePtr scaled(av_frame_alloc());
    scaled->format = AV_PIX_FMT_YUV420P;
    scaled->width = kWidth;
    scaled->height = kHeight;
    av_frame_get_buffer(scaled.get(), 0);
    std::vector<int16_t> mono;
    WriterSink sink;
    sink.blockSamples = writer.audioFrameSize();
    sink.picture = [&](engine::AVFrameData record) {
        if (!scaler)
            scaler = makeScaler(record.width, record.height, AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUV420P);
        // The decoder's planes, lent to the scaler without a copy.
        platform::media::FramePtr source(av_frame_alloc());
        source->format = AV_PIX_FMT_YUV420P;
        source->width = record.width;
        source->height = record.height;
        source->buf[0] = av_buffer_create(record.plane0, 1, [](void*, uint8_t*) {}, nullptr, 0);
        source->data[0] = record.plane0;
        source->data[1] = record.plane1;
        source->data[2] = record.plane2;
        source->linesize[0] = record.stride0;
        source->linesize[1] = record.stride1;
        source->linesize[2] = record.stride2;
        sws_scale_frame(scaler, scaled.get(), source.get());
        sws_scale_frame(toBgra, pictureFrame.get(), scaled.get());
        writer.addVideoFrame(picture, record.time);
    };
    sink.sound = [&](const int16_t* samples, int length, float time) {
        mono.resize(size_t(length));
        for (int i = 0; i < length; ++i)
            mono[size_t(i)] = int16_t((int(samples[2 * i]) + samples[2 * i + 1]) / 2);
        writer.addAuioData(mono.data(), length, time);
    };
    const bool decoded = decodeInto(input, sink);
    std::optional<std::optional<platform::Error>> finished;
    // At 44.1 kHz there is no join: the handler runs before this returns.
    writer.finishedWithCompletionHandler([&](const std::optional<platform::Error>& failure) { finished = failure; });
    sws_freeContext(scaler);
    sws_freeContext(toBgra);
    if (!decoded)
        return QStringLiteral("the movie could not be decoded");
    if (!finished)
        return QStringLiteral("the movie writer did not finish");
    return *finished ? (*finished)->message() : QString();
}

void BM_AssetWriteVersusFfmpeg(benchmark::State& state)
{
    const QString input = sourceMovie();
    if (input.isEmpty()) {
        state.SkipWithError("ffmpeg could not make the movie");
        return;
    }
    QTemporaryDir folder;
    const QString ours = folder.filePath("assetwrite.mp4");
    const QString theirs = folder.filePath("ffmpeg-assetwrite.mp4");
    for (auto _ : state) {
        const bool compared = bench::compareInTurns(
            state, "QVAssetWrite", kRounds,
            [&](QString* error) {
                return bench::timeRun(RUSAGE_SELF, [&] {
                    *error = writeWithAssetWrite(input, ours);
                    return error->isEmpty();
                });
            },
            [&] { return ffmpegRun(assetWriteFfmpegArguments(input, theirs)); });
        if (!compared)
            return;
        reportMovie(state, "QVAssetWrite", ours);
        reportMovie(state, "ffmpeg", theirs);
    }
}
BENCHMARK(BM_AssetWriteVersusFfmpeg)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
