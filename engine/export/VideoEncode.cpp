#include "engine/export/VideoEncode.h"

#include "engine/decode/CodecDisplayNames.h"
#include "engine/export/FFMpegCommand.h"
#include "engine/export/VideoEncodeState.h"
#include "platform/foundation/UserFolders.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <mutex>

extern "C" {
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


int VideoEncode::codecIdForName(const QString& name)
{
    return CodecDisplayNames::codecId(name);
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
