#include "engine/export/QVAssetWrite.h"

#include "engine/export/AudioWriter.h"
#include "platform/media/MovieWriter.h"

#include <QDir>

namespace engine {

namespace assetwrite_detail {

const QString kProResFamily = QStringLiteral("Apple ProRes");

// A ProRes name must say more than the family name alone ("Apple ProRes
// 422 HQ", ...).
bool isProResName(const QString& codec)
{
    return codec.size() > kProResFamily.size() && codec.contains(kProResFamily);
}

} // namespace assetwrite_detail

bool QVAssetWrite::isSupportWithFormat(const QString& format, const QString& videoCodec, const QString& audioCodec)
{
    if (videoCodec.isEmpty())
        return false;
    const QString container = format.toLower();
    const bool quickTime = container == QLatin1String("mov");
    if (!quickTime && container != QLatin1String("mp4") && container != QLatin1String("m4v"))
        return false;
    const bool video = videoCodec == QLatin1String("H264") || videoCodec == QLatin1String("H265") ||
                       assetwrite_detail::isProResName(videoCodec);
    // FFmpeg's MPEG-4 muxer refuses PCM sound, so only QuickTime takes it.
    const bool audio = audioCodec == QLatin1String("AAC") || (quickTime && audioCodec == QLatin1String("Linear PCM"));
    return video && audio;
}

QVAssetWrite::QVAssetWrite() = default;

QVAssetWrite::~QVAssetWrite()
{
    removeTemporaryFiles();
}

bool QVAssetWrite::exportWithPath(const QString& path, QSizeF outputSize, float fps, const QString& videoCodec,
                                  int videoBitRate, const QString& audioCodec, int audioBitRate, int sampleRate,
                                  const QString& channel, platform::Error* error)
{
    Q_UNUSED(outputSize);
    Q_UNUSED(fps);
    Q_UNUSED(videoCodec);
    Q_UNUSED(videoBitRate);
    Q_UNUSED(audioCodec);
    Q_UNUSED(audioBitRate);
    Q_UNUSED(sampleRate);
    Q_UNUSED(channel);
    m_exportPath = path;
    fail(platform::Error::make(kErrorDomain, 0, QStringLiteral("Unknown error")));
    platform::setError(error, *m_failure);
    return false;
}

void QVAssetWrite::addVideoFrame(const platform::media::PixelBufferPtr& buffer, float time)
{
    Q_UNUSED(buffer);
    Q_UNUSED(time);
}

void QVAssetWrite::addAuioData(const std::int16_t* samples, int length, float time)
{
    Q_UNUSED(samples);
    Q_UNUSED(length);
    Q_UNUSED(time);
}

void QVAssetWrite::finishedWithCompletionHandler(CompletionHandler handler)
{
    m_finished = true;
    removeTemporaryFiles();
    if (handler)
        handler(m_failure);
}

void QVAssetWrite::fail(const platform::Error& error)
{
    if (!m_failure)
        m_failure = error;
}

void QVAssetWrite::removeTemporaryFiles()
{
    if (!m_tempFolder.isEmpty())
        QDir(m_tempFolder).removeRecursively();
    m_tempFolder.clear();
}

} // namespace engine
