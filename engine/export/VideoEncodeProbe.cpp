#include "engine/export/VideoEncode.h"
#include "engine/export/VideoEncodeState.h"

#include <algorithm>
#include <cmath>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
}

namespace engine {

namespace videoencode_probe {

// Probing reads at most this many video packets looking for the second key
// frame, so a file with a single key frame is not read to its end.
constexpr int kMaxKeyFramePackets = 1000;

bool rationalIsSet(AVRational value)
{
    return value.num != 0 && value.den != 0;
}

// Clockwise degrees 0-359: from the display matrix, else from the "rotate"
// tag (absent, empty or "0" reading 0).
int streamRotation(const AVStream* stream)
{
    double angle = 0;
    size_t size = 0;
    const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (matrix && size >= 9 * sizeof(int32_t)) {
        // The matrix turns counter-clockwise.
        angle = -av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
    } else if (const AVDictionaryEntry* tag = av_dict_get(stream->metadata, "rotate", nullptr, 0)) {
        const QByteArray value(tag->value);
        if (!value.isEmpty() && value != "0")
            angle = std::trunc(value.toDouble());
    }
    if (!std::isfinite(angle))
        return 0;
    const double turned = angle - std::floor(angle / 360 + 0.0025) * 360;
    return (int(turned + 360) % 360 + 360) % 360;
}

// Video packets sent before the decoder hands out its second key frame.
int countKeyFrameInterval(AVFormatContext* input, AVCodecContext* decoder, int streamIndex)
{
    platform::media::PacketPtr packet(av_packet_alloc());
    platform::media::FramePtr frame(av_frame_alloc());
    if (!packet || !frame)
        return 0;
    int counted = 0;
    int keyFrames = 0;
    while (counted < kMaxKeyFramePackets && av_read_frame(input, packet.get()) >= 0) {
        if (packet->stream_index != streamIndex) {
            av_packet_unref(packet.get());
            continue;
        }
        const int sent = avcodec_send_packet(decoder, packet.get());
        av_packet_unref(packet.get());
        if (sent < 0)
            continue;
        if (avcodec_receive_frame(decoder, frame.get()) >= 0) {
            const bool key = frame->key_frame != 0;
            av_frame_unref(frame.get());
            if (key && ++keyFrames == 2)
                break;
        }
        ++counted;
    }
    return counted;
}


// Opens a local file for reading, and only as a file.
platform::media::InputFormatPtr openLocalInput(const QString& path)
{
    AVFormatContext* opened = nullptr;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int result =
        avformat_open_input(&opened, videoencode_detail::localFileUrl(path).constData(), nullptr, &options);
    av_dict_free(&options);
    return platform::media::InputFormatPtr(result < 0 ? nullptr : opened);
}

// The streams whose rates add up to the container's: sound and pictures,
// but not a cover picture.
bool carriesRate(const AVStream* stream)
{
    const AVMediaType type = stream->codecpar->codec_type;
    return (type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_AUDIO)
        && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC);
}

// Packets read at the start of a file to learn how the streams that state no
// rate share the bytes: some seconds of a movie, read in a moment.
constexpr int kSharePackets = 2000;

// Bytes of each stream in the first packets of the file, read through its
// own opening so that the probe's reading position stays at the start.
std::vector<std::int64_t> leadingStreamBytes(const QString& path)
{
    platform::media::InputFormatPtr input = openLocalInput(path);
    if (!input || avformat_find_stream_info(input.get(), nullptr) < 0)
        return {};
    std::vector<std::int64_t> bytes(input->nb_streams, 0);
    platform::media::PacketPtr packet(av_packet_alloc());
    for (int read = 0; packet && read < kSharePackets && av_read_frame(input.get(), packet.get()) >= 0; ++read) {
        if (packet->stream_index >= 0 && std::size_t(packet->stream_index) < bytes.size())
            bytes[std::size_t(packet->stream_index)] += packet->size;
        av_packet_unref(packet.get());
    }
    return bytes;
}

// Bit rates by stream index in bit/s. A stream that states none (Matroska,
// WebM, Ogg and FLAC streams state none) gets what the container's rate
// leaves over the stated ones; several such streams share it by their bytes
// at the start of the file. 0 where nothing tells.
std::vector<std::int64_t> streamBitRates(const AVFormatContext* input, const QString& path)
{
    std::vector<std::int64_t> rates(input->nb_streams, 0);
    std::vector<std::size_t> unstated;
    std::int64_t stated = 0;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream* stream = input->streams[i];
        if (stream->codecpar->bit_rate > 0) {
            rates[i] = stream->codecpar->bit_rate;
            if (carriesRate(stream))
                stated += rates[i];
        } else if (carriesRate(stream)) {
            unstated.push_back(i);
        }
    }
    const std::int64_t left = input->bit_rate - stated;
    if (unstated.empty() || left <= 0)
        return rates;
    if (unstated.size() == 1) {
        rates[unstated.front()] = left;
        return rates;
    }
    const std::vector<std::int64_t> bytes = leadingStreamBytes(path);
    std::int64_t sharedBytes = 0;
    for (std::size_t index : unstated)
        sharedBytes += index < bytes.size() ? bytes[index] : 0;
    if (sharedBytes <= 0)
        return rates;
    for (std::size_t index : unstated) {
        const std::int64_t share = index < bytes.size() ? bytes[index] : 0;
        rates[index] = std::int64_t(double(left) * double(share) / double(sharedBytes));
    }
    return rates;
}

} // namespace videoencode_probe

QString VideoEncode::probeInput(const QString& path, ProbeMode mode)
{
    namespace probe = videoencode_probe;
    State& state = *m_state;
    if (path.isEmpty())
        return QStringLiteral("File path not exist");
    close();

    state.input = probe::openLocalInput(path);
    if (!state.input)
        return QStringLiteral("FFmpeg open input failed");
    AVFormatContext* opened = state.input.get();
    if (avformat_find_stream_info(opened, nullptr) < 0)
        return QStringLiteral("FFmpeg find stream info failed");
    const std::vector<std::int64_t> bitRates = probe::streamBitRates(opened, path);
    m_info.duration = opened->duration == AV_NOPTS_VALUE ? -1.0f : float(opened->duration / AV_TIME_BASE);

    if (!audioOnly) {
        const int index = av_find_best_stream(opened, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (index < 0) {
            videoencode_detail::printConsoleNote("没有找到第一个视频流");
            return QStringLiteral("Find not video stream");
        }
        AVStream* stream = opened->streams[index];
        const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
        if (!decoder)
            return QStringLiteral("FFmpeg findn't video decoder");
        platform::media::CodecContextPtr context(avcodec_alloc_context3(decoder));
        if (!context || avcodec_parameters_to_context(context.get(), stream->codecpar) < 0)
            return QStringLiteral("FFmpeg open video decoder failed");
        m_info.rotation = probe::streamRotation(stream);
        m_info.videoCodecId = context->codec_id;
        // A rate below 1 kbit/s is no rate the encoder could keep: such a
        // stream is given a plain one.
        const std::int64_t videoRate = bitRates[std::size_t(index)];
        m_info.videoBitRateKbps = videoRate < 1000 ? 1000 : videoRate / 1000;
        m_info.videoWidth = float(context->width);
        m_info.videoHeight = float(context->height);
        // Slice threads only: frame threads would hold frames back and
        // shift the packet count.
        context->thread_count = 0;
        context->thread_type = FF_THREAD_SLICE;
        if (avcodec_open2(context.get(), decoder, nullptr) < 0)
            return QStringLiteral("FFmpeg open video decoder failed");
        state.inputVideoStream = stream;
        state.inputVideoCodec = std::move(context);

        double rate = 25;
        if (probe::rationalIsSet(stream->avg_frame_rate))
            rate = av_q2d(stream->avg_frame_rate);
        else if (probe::rationalIsSet(stream->r_frame_rate))
            rate = av_q2d(stream->r_frame_rate);
        m_info.frameRate = float(std::min(rate, 60.0));

        if (mode == ProbeMode::CountKeyFrames) {
            m_info.measuredKeyFrameInterval =
                float(probe::countKeyFrameInterval(opened, state.inputVideoCodec.get(), index));
        }
    }

    if (useDefaultAudioCodec)
        return {};
    int audioIndex = av_find_best_stream(opened, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (audioIndex < 0) {
        if (opened->nb_streams == 2 && opened->streams[1]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            audioIndex = 1;
        else
            return {};
    }
    AVStream* audio = opened->streams[audioIndex];
    const AVCodec* audioDecoder = avcodec_find_decoder(audio->codecpar->codec_id);
    if (!audioDecoder) {
        videoencode_detail::printConsoleNote("没有音频找到解码器");
        return QStringLiteral("FFmpeg findn't audio decoder");
    }
    platform::media::CodecContextPtr audioContext(avcodec_alloc_context3(audioDecoder));
    if (!audioContext || avcodec_parameters_to_context(audioContext.get(), audio->codecpar) < 0
        || avcodec_open2(audioContext.get(), audioDecoder, nullptr) < 0)
        return QStringLiteral("FFmpeg open audio decoder failed");
    m_info.audioCodecId = audioContext->codec_id;
    m_info.audioBitRateKbps = bitRates[std::size_t(audioIndex)] / 1000;
    m_info.sampleRate = audioContext->sample_rate;
    const AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    m_info.channelsName = av_channel_layout_compare(&audioContext->ch_layout, &stereo) == 0
        ? QStringLiteral("Stereo")
        : QStringLiteral("Mono");
    state.inputAudioCodec = std::move(audioContext);
    return {};
}

} // namespace engine
