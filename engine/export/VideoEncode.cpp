#include "engine/export/VideoEncode.h"

namespace engine {

struct VideoEncode::State
{
};

VideoEncode::VideoEncode() = default;

VideoEncode::~VideoEncode()
{
    close();
}

void VideoEncode::installLogCallback() {}

void VideoEncode::logCallback(void*, int, const char*, va_list) {}

QString VideoEncode::probeInput(const QString& path, ProbeMode)
{
    if (path.isEmpty())
        return QStringLiteral("File path not exist");
    return QStringLiteral("FFmpeg open input failed");
}

bool VideoEncode::openOutput(const QString&, const QString&, int, const QString&, int, float, float, float,
                             const QString&, int, QVTranscodeCallback report, void* owner)
{
    m_lastError = QStringLiteral("FFmpeg output format error");
    if (report)
        report(owner, false, true, m_lastError, 0);
    return false;
}

void VideoEncode::addVideoFrame(AVFrameData) {}

void VideoEncode::addAudioSamples(const std::int16_t*, int, int, int, float) {}

bool VideoEncode::finish()
{
    close();
    return false;
}

void VideoEncode::close()
{
    m_state.reset();
}

void VideoEncode::cancel()
{
    m_cancelled = true;
}

int VideoEncode::codecIdForName(const QString&)
{
    return 0;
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

} // namespace engine
