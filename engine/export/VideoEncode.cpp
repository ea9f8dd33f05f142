#include "engine/export/VideoEncode.h"

#include "engine/export/FFMpegCommand.h"
#include "engine/export/VideoEncodeState.h"
#include "platform/foundation/UserFolders.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <cstdio>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
}

namespace engine {

namespace videoencode_log {

// The FFmpeg libraries' lines go to one file in the program's log folder,
// kept open for the life of the process.
struct LogSink
{
    std::mutex lock;
    std::FILE* file = nullptr;
    int printPrefix = 1;
};

LogSink& logSink()
{
    static LogSink sink;
    return sink;
}

} // namespace videoencode_log

VideoEncode::VideoEncode()
    : m_state(std::make_unique<State>())
{
}

VideoEncode::~VideoEncode()
{
    close();
}

void VideoEncode::installLogCallback()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const QString library = platform::userFolder(platform::UserFolder::Library);
        if (!library.isEmpty()) {
            const QString folder = library + QStringLiteral("/Logs");
            if (QDir().mkpath(folder)) {
                const QByteArray path = QFile::encodeName(folder + QStringLiteral("/ffmpeg.log"));
                videoencode_log::logSink().file = std::fopen(path.constData(), "a");
            }
        }
        // Through the command tool, which keeps its runs' log settings to them.
        FFMpegCommand::setLibraryLogCallback(&VideoEncode::logCallback);
    });
}

void VideoEncode::logCallback(void* object, int level, const char* format, va_list arguments)
{
    videoencode_log::LogSink& sink = videoencode_log::logSink();
    std::lock_guard guard(sink.lock);
    // Without a log file the libraries stay silent, as they would with no
    // desktop log folder at all.
    if (!sink.file)
        return;
    char line[1024];
    av_log_format_line2(object, level, format, arguments, line, sizeof line, &sink.printPrefix);
    std::fputs(line, sink.file);
    std::fflush(sink.file);
}

namespace videoencode_codecs {

// The catalogue's codec display names and the FFmpeg codec each stands for.
// "H265" is here because the movie writer offers it as well.
const QHash<QString, const char*>& codecNames()
{
    static const QHash<QString, const char*> names{
        {QStringLiteral("H264"), "h264"},
        {QStringLiteral("H265"), "hevc"},
        {QStringLiteral("MPEG-4"), "mpeg4"},
        {QStringLiteral("WMV2"), "wmv2"},
        {QStringLiteral("FLV1"), "flv1"},
        {QStringLiteral("VP6"), "vp6"},
        {QStringLiteral("MJPEG"), "mjpeg"},
        {QStringLiteral("MPEG-2"), "mpeg2video"},
        {QStringLiteral("MPEG2"), "mpeg2video"},
        {QStringLiteral("MPEG2VIDEO"), "mpeg2video"},
        {QStringLiteral("MPEG1"), "mpeg1video"},
        {QStringLiteral("MPEG1VIDEO"), "mpeg1video"},
        {QStringLiteral("H263"), "h263"},
        {QStringLiteral("GIF"), "gif"},
        {QStringLiteral("RV10"), "rv10"},
        {QStringLiteral("RV20"), "rv20"},
        {QStringLiteral("RV30"), "rv30"},
        {QStringLiteral("RV40"), "rv40"},
        {QStringLiteral("DVVIDEO"), "dvvideo"},
        {QStringLiteral("MSMPEG4"), "msmpeg4v1"},
        {QStringLiteral("VP8"), "vp8"},
        {QStringLiteral("VP9"), "vp9"},
        {QStringLiteral("THEORA"), "theora"},
        {QStringLiteral("AMV"), "amv"},
        {QStringLiteral("ARM"), "avrn"},
        {QStringLiteral("AAC"), "aac"},
        {QStringLiteral("AAC Audio"), "aac"},
        {QStringLiteral("RAAC"), "aac"},
        {QStringLiteral("M4A"), "aac"},
        {QStringLiteral("M4R"), "aac"},
        {QStringLiteral("M4B"), "aac"},
        {QStringLiteral("MP3"), "mp3"},
        {QStringLiteral("MPEG Audio"), "mp2"},
        {QStringLiteral("MP2"), "mp2"},
        {QStringLiteral("AC-3"), "ac3"},
        {QStringLiteral("AC3"), "ac3"},
        {QStringLiteral("WMAV1"), "wmav1"},
        {QStringLiteral("WMA"), "wmav1"},
        {QStringLiteral("WMAV2"), "wmav2"},
        {QStringLiteral("FLAC"), "flac"},
        {QStringLiteral("OGG"), "flac"},
        {QStringLiteral("VORBIS"), "vorbis"},
        {QStringLiteral("COOK"), "cook"},
        {QStringLiteral("DTS"), "dts"},
        {QStringLiteral("Linear PCM"), "pcm_s16le"},
        {QStringLiteral("WAV"), "pcm_s16le"},
        {QStringLiteral("PCM"), "pcm_s16le"},
        {QStringLiteral("PCMS16LE"), "pcm_s16le"},
        {QStringLiteral("AU"), "pcm_s16be"},
        {QStringLiteral("AIFF"), "pcm_s16be"},
        {QStringLiteral("AMR_NB"), "amr_nb"},
        {QStringLiteral("AMR"), "amr_nb"},
        {QStringLiteral("AMR_WB"), "amr_wb"},
        {QStringLiteral("WV"), "wavpack"},
        {QStringLiteral("WavPack"), "wavpack"},
        {QStringLiteral("MMF"), "adpcm_mtaf"},
        {QStringLiteral("ADPCM_IMA_AMV"), "adpcm_ima_amv"},
    };
    return names;
}

} // namespace videoencode_codecs

int VideoEncode::codecIdForName(const QString& name)
{
    const char* ffmpegName = nullptr;
    if (name.contains(QLatin1String("Apple ProRes")))
        ffmpegName = "prores";
    else
        ffmpegName = videoencode_codecs::codecNames().value(name, nullptr);
    if (!ffmpegName)
        return AV_CODEC_ID_NONE;
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get_by_name(ffmpegName);
    return descriptor ? descriptor->id : AV_CODEC_ID_NONE;
}

QString VideoEncode::fileExtension(const QString& path)
{
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? path : path.mid(dot + 1);
}

bool VideoEncode::containsText(const QString& text, const QString& part)
{
    return text.contains(part, Qt::CaseSensitive);
}

void VideoEncode::close()
{
    State& state = *m_state;
    // Decoders and encoders go before the containers whose streams they
    // describe.
    state.inputVideoCodec.reset();
    state.inputAudioCodec.reset();
    state.inputVideoStream = nullptr;
    state.input.reset();
    state.videoCodec.reset();
    state.audioCodec.reset();
    state.amrEncoder.reset();
    state.videoStream = nullptr;
    state.audioStream = nullptr;
    state.output.reset();
    state.headerWritten = false;
    state.scaler.reset();
    state.scaledFrame.reset();
    state.resampler.reset();
    state.fifo.reset();
    state.videoPacket.reset();
    state.audioPacket.reset();
}

void VideoEncode::cancel()
{
    m_cancelled = true;
}

} // namespace engine
