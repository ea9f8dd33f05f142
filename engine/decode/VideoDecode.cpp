#include "engine/decode/VideoDecode.h"

#include "engine/decode/CodecNumbers.h"
#include "engine/decode/DecodeLog.h"

#include "platform/media/MediaDecoding.h"
#include "platform/media/Resampler.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/cpu.h>
#include <libavutil/display.h>
#include <libavutil/hwcontext.h>
#include <libswresample/swresample.h>
}

#include <soundtouch/SoundTouch.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr int kMaxDecodeThreads = 16;
constexpr float kMaxFrameRate = 60;
constexpr int kDefaultSoundRate = 44100;
// The sound stretcher's limit: it announces 16 channels, but its filter for
// more than two asserts fewer than 16.
constexpr int kMaxStretchedChannels = 15;

// Tag values go to the log as they are, but for control characters, which a
// file may use to garble the log.
QString printableTagText(const char* text)
{
    QString printable = QString::fromUtf8(text);
    for (QChar& c : printable) {
        if (c.category() == QChar::Other_Control)
            c = u'?';
    }
    return printable;
}

// Options that every container of the decoder opens with: local files only,
// so that a playlist or a reference inside a file cannot make FFmpeg fetch
// an address.
AVDictionary* localFileOptions()
{
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    return options;
}

// FFmpeg's url for a local path: the "file" protocol spelt out, so that a
// path that looks like an address ("x:y") stays a path.
QByteArray localFileUrl(const QString& path)
{
    return "file:" + path.toUtf8();
}

platform::media::InputFormatPtr openLocalInput(const QByteArray& url, AVDictionary* options)
{
    AVFormatContext* context = nullptr;
    const int result = avformat_open_input(&context, url.constData(), nullptr, &options);
    av_dict_free(&options);
    if (result < 0)
        return nullptr;
    return platform::media::InputFormatPtr(context);
}

double rationalSeconds(AVRational value)
{
    return double(value.num) / double(value.den);
}

bool rationalIsSet(AVRational value)
{
    return value.num != 0 && value.den != 0;
}

} // namespace

VideoDecode::VideoDecode() = default;

VideoDecode::~VideoDecode()
{
    close();
}

bool VideoDecode::openFile(const QString& path, int channels, int sampleRate)
{
    if (path.isEmpty())
        return false;
    if (channels > kMaxStretchedChannels) {
        qCWarning(lcDecode, "%d output channels: at most %d can be stretched", channels,
                  kMaxStretchedChannels);
        return false;
    }
    const qsizetype dot = path.lastIndexOf(u'.');
    m_extension = dot < 0 ? path : path.mid(dot + 1);
    m_videoFailed = false;
    m_baseSpeed = m_currentSpeed = 1.0f;
    m_indexRate = 15;

    if (channels > 0 && sampleRate > 0) {
        m_stretcher = std::make_unique<soundtouch::SoundTouch>();
        m_stretcher->setSampleRate(uint(sampleRate));
        m_stretcher->setChannels(uint(channels));
        m_stretcher->setTempo(1.0);
        m_audioFifo.reset(av_audio_fifo_alloc(AV_SAMPLE_FMT_S16, channels, std::max(1, m_audioFrameSize)));
    }
    m_outputChannels = channels;
    m_outputSampleRate = sampleRate;

    const QByteArray url = localFileUrl(path);
    AVDictionary* options = localFileOptions();
    av_dict_set(&options, "fflags", "+genpts", 0);
    m_videoFormat = openLocalInput(url, options);
    if (!m_videoFormat) {
        qCWarning(lcDecode).noquote() << "打开文件失败";
        return false;
    }
    if (avformat_find_stream_info(m_videoFormat.get(), nullptr) < 0) {
        qCWarning(lcDecode).noquote() << "检查数据流失败";
        return false;
    }
    if (!openVideoStream()) {
        // Sound alone keeps the frame index at its own pace.
        m_videoFailed = true;
        m_frameRate = 0;
        m_indexRate = 15;
        qCWarning(lcDecode).noquote() << "视频解码失败";
    }
    if (!openAudioStream(url)) {
        qCWarning(lcDecode).noquote() << "音频解码失败";
        if (m_videoFailed)
            return false;
    }
    return true;
}

bool VideoDecode::openVideoStream()
{
    AVFormatContext* format = m_videoFormat.get();
    int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0) {
        for (unsigned i = 0; i < format->nb_streams; ++i) {
            if (format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
                index = int(i);
                break;
            }
        }
    }
    if (index < 0) {
        qCWarning(lcDecode).noquote() << "找不到视频流";
        return false;
    }
    m_videoStreamIndex = index;
    AVStream* stream = format->streams[index];
    float frameRate = 0;
    streamFrameRate(stream, nullptr, &frameRate, &m_videoTimeBaseSeconds, 0.04);
    m_frameRate = frameRate;
    m_indexRate = m_frameRate * m_rateFactor;
    const AVRational nominalRate = av_guess_frame_rate(format, stream, nullptr);
    m_nominalFrameLength = rationalIsSet(nominalRate) ? 1.0 / av_q2d(nominalRate) : 1.0 / m_frameRate;
    m_rotation = streamRotation(stream);

    if (!openVideoDecoder(stream)) {
        qCWarning(lcDecode).noquote() << "解码器载入失败";
        return false;
    }
    m_videoFrame.reset(av_frame_alloc());
    m_nextVideoFrame.reset(av_frame_alloc());
    m_outputSize = videoSize();
    // The first packet sets the file's clock (startOffset) before any time
    // is mapped, and waits to be decoded first.
    m_heldPacket = readVideoPacket();
    return m_videoFrame && m_nextVideoFrame && m_outputSize.width > 0 && m_outputSize.height > 0;
}

float VideoDecode::streamRotation(const AVStream* stream) const
{
    double angle = 0;
    const AVDictionaryEntry* tag = av_dict_get(stream->metadata, "rotate", nullptr, 0);
    if (tag) {
        const QByteArray value(tag->value);
        if (!value.isEmpty() && value != "0")
            angle = value.toDouble();
    } else {
        size_t size = 0;
        const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
        // The matrix turns counter-clockwise; the tag names a clockwise turn.
        if (matrix && size >= 9 * sizeof(int32_t))
            angle = -av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
    }
    if (!std::isfinite(angle))
        return 0;
    return float(angle - 360.0 * std::floor(angle / 360.0 + 0.0025));
}

bool VideoDecode::openVideoDecoder(AVStream* stream)
{
    const AVCodecID codecId = stream->codecpar->codec_id;
    const AVCodec* decoder = avcodec_find_decoder(codecId);
    if (!decoder) {
        qCWarning(lcDecode).noquote() << QStringLiteral("[%1] 解码器不支持!").arg(avcodec_get_name(codecId));
        return false;
    }
    if (decoder->id == avCodecIdForCodecNumber(kCodecPNG) ||
        decoder->id == avCodecIdForCodecNumber(kCodecJPEG2000)) {
        qCWarning(lcDecode).noquote() << QStringLiteral("[%1] 解码器为图片格式!").arg(decoder->name);
        return false;
    }
    const int threads = softwareThreadCount(av_cpu_count());
    const auto configured = [stream](int threadCount) {
        platform::media::CodecContextPtr context = streamCodec(stream);
        if (!context)
            return context;
        context->flags2 |= AV_CODEC_FLAG2_FAST;
        context->flags |= AV_CODEC_FLAG_BITEXACT | AV_CODEC_FLAG_OUTPUT_CORRUPT;
        context->skip_loop_filter = AVDISCARD_DEFAULT;
        context->skip_idct = AVDISCARD_DEFAULT;
        context->skip_frame = AVDISCARD_DEFAULT;
        context->thread_count = threadCount;
        return context;
    };
    const QStringList deviceNames = m_hardwareDeviceTypeNames.value_or(hardwareDeviceTypeNames());
    for (const QString& candidate : decoderCandidates(deviceNames, codecId)) {
        platform::media::CodecContextPtr context = configured(threads);
        if (!context)
            return false;
        if (!candidate.isEmpty()) {
            const AVHWDeviceType type = av_hwdevice_find_type_by_name(candidate.toUtf8().constData());
            AVBufferRef* device = nullptr;
            if (type == AV_HWDEVICE_TYPE_NONE ||
                av_hwdevice_ctx_create(&device, type, nullptr, nullptr, 0) < 0)
                continue;
            context->hw_device_ctx = device;
            context->thread_count = 1;
            context->hwaccel_flags |= AV_HWACCEL_FLAG_IGNORE_LEVEL;
        }
        if (avcodec_open2(context.get(), decoder, nullptr) == 0) {
            // Play at the file's pace decodes on the fewest threads that keep
            // up, as frame threading costs time on every picture.
            platform::media::CodecContextPtr lean;
            if (candidate.isEmpty()) {
                const AVRational rate =
                    stream->avg_frame_rate.num ? stream->avg_frame_rate : stream->r_frame_rate;
                lean = configured(platform::media::realTimeDecoderThreads(
                    context->width, context->height, rate.den ? av_q2d(rate) : 0, av_cpu_count()));
                if (lean && avcodec_open2(lean.get(), decoder, nullptr) != 0)
                    lean.reset();
            }
            m_videoDecoder =
                lean ? platform::media::PlayerVideoDecoder::fromDecoders(std::move(lean), std::move(context))
                     : platform::media::PlayerVideoDecoder::fromDecoders(std::move(context), nullptr);
            m_decoderDeviceName = candidate;
            return true;
        }
        qCWarning(lcDecode).noquote() << QStringLiteral("[%1] 打开解码器失败!").arg(decoder->name);
    }
    return false;
}

bool VideoDecode::openAudioStream(const QByteArray& url)
{
    m_audioFormat = openLocalInput(url, localFileOptions());
    if (!m_audioFormat)
        return false;
    if (avformat_find_stream_info(m_audioFormat.get(), nullptr) < 0) {
        qCWarning(lcDecode).noquote() << "检查数据流失败";
        return false;
    }
    readContainerTags();
    m_description.hasAudioContainer = true;
    for (unsigned i = 0; i < m_audioFormat->nb_streams; ++i) {
        const AVStream* stream = m_audioFormat->streams[i];
        if (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) {
            m_description.coverData = QByteArray(reinterpret_cast<const char*>(stream->attached_pic.data),
                                                 stream->attached_pic.size);
            break;
        }
    }
    const int index = av_find_best_stream(m_audioFormat.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0 || !openAudioDecoder(m_audioFormat->streams[index]))
        return false;
    m_audioStreamIndex = index;
    return true;
}

void VideoDecode::readContainerTags()
{
    const AVDictionaryEntry* entry = nullptr;
    while ((entry = av_dict_get(m_audioFormat->metadata, "", entry, AV_DICT_IGNORE_SUFFIX))) {
        qCInfo(lcDecode).noquote() << QStringLiteral("Tag:%1 , Value: %2")
                                          .arg(printableTagText(entry->key), printableTagText(entry->value));
        const QByteArray key(entry->key);
        const QString value = QString::fromUtf8(entry->value);
        if (key == "artist")
            m_description.artist = value;
        else if (key == "title")
            m_description.title = value;
        else if (key == "album")
            m_description.album = value;
        else if (key == "TYER")
            m_description.year = value;
        else if (key == "date" && m_description.year.isEmpty())
            m_description.year = value; // FFmpeg's name for an ID3v2.3 year
        else if (key == "Tagging time")
            m_description.taggingTime = value;
    }
}

bool VideoDecode::openAudioDecoder(AVStream* stream)
{
    platform::media::CodecContextPtr context = streamCodec(stream);
    if (!context || avcodec_open2(context.get(), context->codec, nullptr) < 0)
        return false;
    if (context->codec_id != avCodecIdForCodecNumber(kCodecAMRNB)) {
        if (context->sample_rate == 0)
            context->sample_rate = kDefaultSoundRate;
        if (context->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC && context->ch_layout.nb_channels > 0) {
            const int count = context->ch_layout.nb_channels;
            av_channel_layout_uninit(&context->ch_layout);
            av_channel_layout_default(&context->ch_layout, count);
        }
    }
    m_audioParameter.codecId = context->codec_id;
    m_audioParameter.sampleRate = context->sample_rate;
    m_audioParameter.channels = context->ch_layout.nb_channels;
    m_audioParameter.bitRate = context->bit_rate;
    m_audioParameter.sampleFormat = context->sample_fmt;

    // Without a resampler the decoder's own format is handed out.
    if (m_outputChannels > 0 && m_outputSampleRate > 0)
        m_resampler = platform::media::makeResampler(context->ch_layout, context->sample_fmt, context->sample_rate,
                                                     m_outputChannels, AV_SAMPLE_FMT_S16, m_outputSampleRate);
    m_audioFrame.reset(av_frame_alloc());
    if (!m_audioFrame) {
        m_resampler.reset();
        return false;
    }
    streamFrameRate(stream, context.get(), nullptr, &m_audioTimeBaseSeconds, 0.025);
    m_audioCodec = std::move(context);
    return true;
}

float VideoDecode::duration() const
{
    const AVFormatContext* format = m_videoFailed ? m_audioFormat.get() : m_videoFormat.get();
    if (!format || format->duration == AV_NOPTS_VALUE || format->duration <= 0)
        return 0;
    return float(double(format->duration) / AV_TIME_BASE);
}

float VideoDecode::countedDuration()
{
    if (!m_videoFormat || m_frameRate <= 0)
        return 0;
    // The packet read ahead at opening counts as well.
    std::int64_t count = m_heldPacket ? 1 : 0;
    m_heldPacket.reset();
    platform::media::PacketPtr packet(av_packet_alloc());
    while (packet && av_read_frame(m_videoFormat.get(), packet.get()) >= 0) {
        if (packet->stream_index == m_videoStreamIndex)
            ++count;
        av_packet_unref(packet.get());
    }
    return float(double(count) / m_frameRate);
}

QVSize VideoDecode::videoSize() const
{
    if (!m_videoDecoder)
        return {};
    return {float(m_videoDecoder->context()->width), float(m_videoDecoder->context()->height)};
}

int VideoDecode::decoderThreadCount() const
{
    return m_videoDecoder ? m_videoDecoder->context()->thread_count : 0;
}

void VideoDecode::close()
{
    m_heldPacket.reset();
    m_videoFrame.reset();
    m_nextVideoFrame.reset();
    m_shownFrameNext = m_shownFramePrevious = std::numeric_limits<double>::quiet_NaN();
    m_videoDecoder.reset();
    m_videoFormat.reset();
    m_audioFrame.reset();
    m_audioCodec.reset();
    m_audioFormat.reset();
    m_resampler.reset();
    m_audioFifo.reset();
    m_secondAudioFifo.reset();
    clearReverseFrames();
    releaseFrame(m_cachedReverseFrame, m_pixelBufferHook);
    m_cachedReverseFrame = {};
    m_subtitleStreams.clear();
    m_subtitleFormat.reset();
    m_stretcher.reset();
    m_speedSegments.clear();
}

void VideoDecode::streamFrameRate(const AVStream* stream, const AVCodecContext* codec, float* frameRate,
                                  double* timeBase, double defaultTimeBase)
{
    double base = defaultTimeBase;
    if (rationalIsSet(stream->time_base))
        base = rationalSeconds(stream->time_base);
    else if (codec && rationalIsSet(codec->time_base))
        base = rationalSeconds(codec->time_base);
    double rate = 1.0 / base;
    if (rationalIsSet(stream->r_frame_rate))
        rate = rationalSeconds(stream->r_frame_rate);
    else if (rationalIsSet(stream->avg_frame_rate))
        rate = rationalSeconds(stream->avg_frame_rate);
    if (frameRate)
        *frameRate = float(std::min(rate, double(kMaxFrameRate)));
    if (timeBase)
        *timeBase = base;
}

platform::media::CodecContextPtr VideoDecode::streamCodec(const AVStream* stream)
{
    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!decoder)
        return nullptr;
    platform::media::CodecContextPtr context(avcodec_alloc_context3(decoder));
    if (!context || avcodec_parameters_to_context(context.get(), stream->codecpar) < 0)
        return nullptr;
    context->pkt_timebase = stream->time_base;
    return context;
}

QStringList VideoDecode::hardwareDeviceTypeNames()
{
    QStringList names;
    for (AVHWDeviceType type = av_hwdevice_iterate_types(AV_HWDEVICE_TYPE_NONE);
         type != AV_HWDEVICE_TYPE_NONE; type = av_hwdevice_iterate_types(type))
        names << QString::fromUtf8(av_hwdevice_get_type_name(type));
    return names;
}

QStringList VideoDecode::decoderCandidates(const QStringList& deviceTypeNames, int avCodecId)
{
    QStringList candidates;
    const bool hardwareCodec = avCodecId == avCodecIdForCodecNumber(kCodecMPEG4) ||
                               avCodecId == avCodecIdForCodecNumber(kCodecH264) ||
                               avCodecId == avCodecIdForCodecNumber(kCodecHEVC);
    if (hardwareCodec) {
        for (const QString& name : deviceTypeNames) {
            if (av_hwdevice_find_type_by_name(name.toUtf8().constData()) == AV_HWDEVICE_TYPE_VIDEOTOOLBOX)
                candidates << name;
        }
    }
    candidates << QString();
    return candidates;
}

int VideoDecode::softwareThreadCount(int cpuCount)
{
    if (cpuCount <= 0)
        return 1;
    return std::min(cpuCount + 1, kMaxDecodeThreads);
}

} // namespace engine
