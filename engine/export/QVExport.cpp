#include "engine/export/QVExport.h"

#include "engine/decode/QVAssetDecode.h"
#include "engine/decode/QVAVPlayer.h"
#include "engine/decode/QVAudioEffectManager.h"
#include "engine/decode/QVPlayerItem.h"
#include "engine/annotation/QVSourceAnimationContentView.h"
#include "engine/export/FFMpegCommand.h"
#include "engine/export/QVAssetWrite.h"
#include "engine/export/VideoEncode.h"
#include "engine/metal/QVCanvas.h"
#include "engine/model/QVASSGenerater.h"
#include "engine/model/QVProject.h"
#include "engine/render/QVClipMapping.h"
#include "engine/render/QVFilterManager.h"
#include "engine/views/RenderCallBackObject.h"
#include "platform/foundation/Dispatch.h"
#include "platform/media/GifWriter.h"

#include <cmath>

namespace engine {

std::shared_ptr<QVExport> QVExport::initWithProject(std::shared_ptr<QVProject> project)
{
    return std::make_shared<QVExport>(std::move(project));
}

QVExport::QVExport(std::shared_ptr<QVProject> project)
    : m_project(std::move(project))
{
    if (m_project)
        m_exportRangeDuration = std::trunc(m_project->duration() * 1000.0) / 1000.0;
}

QVExport::~QVExport() = default;

QStringList QVExport::supportVideoFormats()
{
    return {};
}

bool QVExport::isSupportAssSubtitleWithFile(const QString& path)
{
    return path.endsWith(QStringLiteral(".mkv"));
}

QVariantMap QVExport::defalutConfigurationInfoWithFormat(const QString& format)
{
    Q_UNUSED(format)
    return {};
}

QVariantMap QVExport::defalutConfigurationInfoWithFormat(const QString& format, QSizeF exportSize)
{
    Q_UNUSED(format)
    Q_UNUSED(exportSize)
    return {};
}

void QVExport::exportWithPath(const QString& path, QSizeF outputSize, float fps, const QString& videoCodec,
                              int videoBitRate, const QString& audioCodec, int audioBitRate, int sampleRate,
                              const QString& channel, ProgressHandler progress, CompletedHandler complete)
{
    Q_UNUSED(path)
    Q_UNUSED(outputSize)
    Q_UNUSED(fps)
    Q_UNUSED(videoCodec)
    Q_UNUSED(videoBitRate)
    Q_UNUSED(audioCodec)
    Q_UNUSED(audioBitRate)
    Q_UNUSED(sampleRate)
    Q_UNUSED(channel)
    Q_UNUSED(progress)
    m_completedHandler = std::move(complete);
    fail(platform::Error::make(kWriterErrorDomain, 0, QStringLiteral("Unknown error")));
}

void QVExport::exportGifWithPath(const QString& path, QSizeF outputSize, float fps, ProgressHandler progress,
                                 CompletedHandler complete)
{
    exportWithPath(path, outputSize, fps, {}, 0, {}, 0, 0, {}, std::move(progress), std::move(complete));
}

void QVExport::cancel()
{
    m_isCancel = true;
}

void QVExport::setExportRange(double start, double duration)
{
    m_exportRangeStart = start;
    m_exportRangeDuration = duration;
}

std::optional<QSizeF> QVExport::fittedExportSize(QSizeF projectSize, QSizeF requested, bool customSizeAllowed,
                                                 bool usesTranscoder)
{
    Q_UNUSED(projectSize)
    Q_UNUSED(customSizeAllowed)
    Q_UNUSED(usesTranscoder)
    return requested;
}

std::int64_t QVExport::stepCount(double duration, double fps)
{
    return fps > 0 && duration >= 0 ? std::int64_t(std::floor(duration * fps)) + 1 : 0;
}

float QVExport::remainingTimeWithProgress(float progress) const
{
    Q_UNUSED(progress)
    return 0;
}

QString QVExport::timeStringFromTime(float seconds)
{
    Q_UNUSED(seconds)
    return {};
}

void QVExport::exportProcessWithBaseScale(QSizeF baseScale)
{
    Q_UNUSED(baseScale)
}

void QVExport::encodeEndWithScale(QSizeF baseScale)
{
    Q_UNUSED(baseScale)
}

void QVExport::doProgressWithTime(float time, float duration, float base)
{
    Q_UNUSED(time)
    Q_UNUSED(duration)
    Q_UNUSED(base)
}

void QVExport::addGifFrameWithImageRef(const QImage& image)
{
    Q_UNUSED(image)
}

QVExport::SourceState& QVExport::stateOf(const QVSource* source)
{
    std::lock_guard lock(m_stateMutex);
    return m_sourceStates[source];
}

void QVExport::fail(platform::Error error)
{
    complete(false, std::move(error));
}

void QVExport::complete(bool success, std::optional<platform::Error> error)
{
    if (m_completed.exchange(true))
        return;
    if (m_completedHandler)
        m_completedHandler(success, error);
}

void QVExport::completeOnMainQueue(bool success, std::optional<platform::Error> error)
{
    complete(success, std::move(error));
}

void QVExport::deliverFinishedExport(const QString& finishedFile, std::optional<platform::Error> error)
{
    Q_UNUSED(finishedFile)
    completeOnMainQueue(!error, std::move(error));
}

QString QVExport::partialPathFor(const QString& outputPath)
{
    return outputPath;
}

void QVExport::releaseSourceStates()
{
    std::lock_guard lock(m_stateMutex);
    m_sourceStates.clear();
}

} // namespace engine
