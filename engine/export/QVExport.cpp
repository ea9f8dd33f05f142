#include "engine/export/QVExport.h"

#include "engine/annotation/QVSourceAnimationContentView.h"
#include "engine/decode/QVAVPlayer.h"
#include "engine/decode/QVAssetDecode.h"
#include "engine/decode/QVAudioEffectManager.h"
#include "engine/decode/QVPlayerItem.h"
#include "engine/export/ExportClipPictures.h"
#include "engine/export/FFMpegCommand.h"
#include "engine/export/QVAssetWrite.h"
#include "engine/export/VideoEncode.h"
#include "engine/model/QVASSGenerater.h"
#include "engine/model/QVConvertManager.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVVideoGeneral.h"
#include "engine/model/SourcePlayerItem.h"
#include "engine/model/ZTSubtitleItem.h"
#include "engine/render/QVClipMapping.h"
#include "engine/render/QVFilterManager.h"
#include "engine/render/RenderCallBackObject.h"
#include "platform/foundation/Dispatch.h"
#include "platform/media/GifWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>

Q_LOGGING_CATEGORY(lcExport, "vd.engine.export")

namespace engine {

namespace export_start {

bool isMatroskaPath(const QString& path)
{
    return QFileInfo(path).suffix() == QLatin1String("mkv");
}

// The most subtitle tracks any video clip of the project carries.
int embeddedSubtitleTrackCount(const QVProject& project)
{
    int count = 0;
    for (const QVSourcePtr& source : project.assetClips()) {
        if (!source || source->sourceType() != QVSource::VideoSource || !source->hasPlayerItem())
            continue;
        if (const SourcePlayerItemPtr item = source->playerItem())
            count = std::max(count, int(item->subtitleTracks().size()));
    }
    return count;
}

} // namespace export_start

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

// --- Catalogue answers ---

QStringList QVExport::supportVideoFormats()
{
    return QVConvertManager::defaultManager().videoFormat();
}

bool QVExport::isSupportAssSubtitleWithFile(const QString& path)
{
    return export_start::isMatroskaPath(path);
}

QVariantMap QVExport::defalutConfigurationInfoWithFormat(const QString& format)
{
    return QVConvertManager::defaultManager().defalutConfigurationInfoWithFormat(format);
}

QVariantMap QVExport::defalutConfigurationInfoWithFormat(const QString& format, QSizeF exportSize)
{
    const QVConvertManager& catalogue = QVConvertManager::defaultManager();
    QVariantMap info = catalogue.defalutConfigurationInfoWithFormat(format);
    const QString codec = info.value(QVConvertManager::kEncodeInfoVideoCodec).toString();
    const QStringList rates = catalogue.videoBitRates(codec, format);
    if (codec.isEmpty() || rates.isEmpty())
        return info;
    const std::int64_t recommended = catalogue.videoBitRateWithExportSize(exportSize, 25, 1);
    const std::int64_t highest = rates.last().toLongLong();
    info.insert(QVConvertManager::kEncodeInfoVideoBitRate, QString::number(std::min(recommended, highest)));
    return info;
}

// --- Options ---

void QVExport::setExportRange(double start, double duration)
{
    m_exportRangeStart = start;
    m_exportRangeDuration = duration;
}

QString QVExport::temporaryFolder() const
{
    return m_temporaryFolder ? m_temporaryFolder->path() : QString();
}

// --- Pure rules ---

std::optional<QSizeF> QVExport::fittedExportSize(QSizeF projectSize, QSizeF requested, bool customSizeAllowed,
                                                 bool usesTranscoder)
{
    if (!QVVideoGeneral::isNormalSize(projectSize) || !QVVideoGeneral::isNormalSize(requested))
        return std::nullopt;
    if (!customSizeAllowed)
        return requested;
    const float scale = float(std::min(requested.width() / projectSize.width(),
                                       requested.height() / projectSize.height()));
    const std::int64_t width = 2 * std::int64_t(std::nearbyint(projectSize.width() * scale * 0.5));
    const std::int64_t height = std::int64_t(std::nearbyint(projectSize.height() * scale));
    if (width <= 1 || height <= 1)
        return std::nullopt;
    if (!usesTranscoder)
        return QSizeF(double(width), double(height));
    // The transcoder takes rows of whole 32-pixel blocks; the height follows
    // the padded width so the picture keeps its shape, and stays even for 4:2:0.
    const std::int64_t rest = width % 32;
    const std::int64_t paddedWidth = rest > 0 ? width + 32 - rest : width;
    const std::int64_t paddedHeight = std::int64_t(double(height) * double(paddedWidth) / double(width)) & ~std::int64_t(1);
    return QSizeF(double(lumaBytesPerRow(int(paddedWidth))), double(paddedHeight));
}

std::int64_t QVExport::stepCount(double duration, double fps)
{
    if (!(fps > 0) || !(duration >= 0) || !std::isfinite(duration) || !std::isfinite(fps))
        return 0;
    // k / fps <= duration for k = 0 .. n - 1; the product is corrected by one
    // in either direction where rounding put it on the wrong side.
    std::int64_t last = std::int64_t(std::floor(duration * fps));
    while (last >= 0 && stepTime(last, fps) > duration)
        --last;
    while (stepTime(last + 1, fps) <= duration)
        ++last;
    return last + 1;
}

float QVExport::remainingTimeWithProgress(float progress) const
{
    if (!m_startDecodeTime || !(progress > 0))
        return 0;
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - *m_startDecodeTime).count();
    return float((1.0 - progress) / progress * elapsed);
}

QString QVExport::timeStringFromTime(float seconds)
{
    const int hours = int(std::trunc(seconds / 3600.0f));
    const int minutes = (int(std::trunc(seconds)) % 3600) / 60;
    const double rest = double(seconds) - 3600.0 * hours - 60.0 * minutes;
    return QString::asprintf("%d:%02d:%0.2f", hours, minutes, rest);
}

// --- Start ---

void QVExport::exportWithPath(const QString& path, QSizeF outputSize, float fps, const QString& videoCodecName,
                              int videoBitRate, const QString& audioCodec, int audioBitRate, int sampleRate,
                              const QString& channel, ProgressHandler progress, CompletedHandler complete)
{
    if (m_started.exchange(true)) {
        // The running export keeps its state; only this caller hears.
        if (complete)
            complete(false, platform::Error::make(kWriterErrorDomain, 0, kUnknownErrorMessage));
        return;
    }
    m_hasNoAudioCodec = audioCodec.isEmpty();
    QString videoCodec = videoCodecName;
    const QVConvertManager& catalogue = QVConvertManager::defaultManager();
    if (catalogue.supportAudioExtensions().contains(videoCodec.toLower()))
        videoCodec.clear();
    m_decodeSampleRate = sampleRate;
    if (!m_isExportGif)
        m_isOnlyAudio = videoCodec.isEmpty();
    m_progressHandler = std::move(progress);
    m_completedHandler = std::move(complete);
    m_previousProgress = 0;
    m_exportFps = m_isOnlyAudio ? 25.0f : fps;
    m_outputPath = path;

    if (!m_project) {
        fail(platform::Error::make(kSizeErrorDomain, 0, kSizeErrorMessage));
        return;
    }
    const QSizeF projectSize = m_project->videoSize();
    const bool usesMovieWriter =
        !m_isExportGif && QVAssetWrite::isSupportWithFormat(QFileInfo(path).suffix(), videoCodec, audioCodec);

    // Everything is checked before anything is made or touched: a start
    // that fails leaves the file at the output path as it was.
    if (m_isOnlyAudio) {
        m_exportSize = projectSize;
    } else {
        const bool customSize = catalogue.canSupportCustomSize(videoCodec) && !m_disableAutoSize;
        const std::optional<QSizeF> fitted =
            fittedExportSize(projectSize, outputSize, customSize, !usesMovieWriter && !m_isExportGif);
        if (!fitted) {
            fail(platform::Error::make(kSizeErrorDomain, 0, kSizeErrorMessage));
            return;
        }
        m_exportSize = *fitted;
    }
    if (!(m_exportFps > 0) || !std::isfinite(m_exportFps)) {
        fail(platform::Error::make(kWriterErrorDomain, 0, kUnknownErrorMessage));
        return;
    }
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir()) {
        completeOnMainQueue(false, platform::Error::make(kWriterErrorDomain, 0, kMissingFolderMessage));
        return;
    }
    m_isMetalPath = QVVideoGeneral::isSupportMetal();
    if (!m_isMetalPath) {
        if (!QVVideoGeneral::isCanRunGPUImage()) {
            fail(platform::Error::make(kGPUBusyErrorDomain, kGPUBusyErrorCode, kGPUBusyErrorMessage));
            return;
        }
        QVVideoGeneral::defaultGeneral().setIsGPUProcessing(true);
        m_holdsGPUFlag = true;
    }

    m_mergeSourceAry.clear();
    m_temporaryFolder = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("vd-export-XXXXXX")));

    // Subtitle generators and the file the writer writes.
    const int generators = m_project->subtitle() ? 0 : export_start::embeddedSubtitleTrackCount(*m_project);
    m_assGeneralAry.clear();
    for (int index = 1; index <= generators; ++index) {
        auto generator = std::make_shared<QVASSGenerater>();
        generator->setLanguage(QString::asprintf("lang.%d", index));
        m_assGeneralAry.push_back(std::move(generator));
    }
    m_addsSubtitleTracks = !m_isOnlyAudio && !m_isExportGif && isSupportAssSubtitleWithFile(path) &&
                           (generators > 0 || m_project->subtitle());
    if (m_addsSubtitleTracks && m_temporaryFolder->isValid())
        m_videoPath = QDir(m_temporaryFolder->path()).filePath(QFileInfo(path).fileName());
    else
        m_videoPath = partialPathFor(path);

    if (!openWriter(videoCodec, videoBitRate, audioCodec, audioBitRate, sampleRate, channel)) {
        releaseGPUFlag();
        return;
    }
    openDirectPictures();

    m_trackRender = std::make_shared<QVTrackRender>(m_project);
    {
        std::lock_guard lock(m_trackOutputsMutex);
        m_trackOutputs.clear();
        m_trackRecords.clear();
    }
    const QSizeF baseScale = projectSize.width() > 0 && projectSize.height() > 0
                                 ? QSizeF(m_exportSize.width() / projectSize.width(),
                                          m_exportSize.height() / projectSize.height())
                                 : QSizeF(1, 1);
    startLoop(baseScale);
}

void QVExport::exportGifWithPath(const QString& path, QSizeF outputSize, float fps, ProgressHandler progress,
                                 CompletedHandler complete)
{
    if (m_started.load()) {
        exportWithPath(path, outputSize, fps, {}, 0, {}, 0, 0, {}, std::move(progress), std::move(complete));
        return;
    }
    m_isExportGif = true;
    float duration = float(m_exportRangeDuration);
    if (m_exportMaxTime.load() > 0)
        duration = std::min(duration, m_exportMaxTime.load());
    m_exportDuration = duration;
    m_gifFrameCount = fps > 0 ? std::int64_t(std::trunc(double(duration) * double(fps))) : 0;
    m_currentGifFrameIndex = 0;
    exportWithPath(path, outputSize, fps, {}, 0, {}, 0, 0, {}, std::move(progress), std::move(complete));
}

bool QVExport::openWriter(const QString& videoCodec, int videoBitRate, const QString& audioCodec, int audioBitRate,
                          int sampleRate, const QString& channel)
{
    if (m_isExportGif) {
        // The GIF writer keeps its own temporary file until it finishes,
        // which then lands on the partial name and moves on from there.
        m_gifWriter = std::make_unique<platform::media::GifWriter>(m_videoPath, 0);
        return true;
    }
    QFile::remove(m_videoPath);
    if (QVAssetWrite::isSupportWithFormat(QFileInfo(m_outputPath).suffix(), videoCodec, audioCodec)) {
        m_assetWrite = std::make_shared<QVAssetWrite>();
        m_assetWrite->setKeyFrameInterval(m_keyFrameInterval);
        platform::Error error;
        const bool opened = m_assetWrite->exportWithPath(m_videoPath, m_exportSize, m_exportFps, videoCodec,
                                                         videoBitRate, audioCodec, audioBitRate, sampleRate,
                                                         channel, &error);
        m_audioFrameLength = m_assetWrite->audioFrameSize();
        if (!opened) {
            // A writer that never opened would finish without a file.
            m_assetWrite.reset();
            QFile::remove(m_videoPath);
            completeOnMainQueue(false, error);
            return false;
        }
        return true;
    }
    m_videoEncode = std::make_shared<VideoEncode>();
    m_videoEncode->keyFrameInterval = m_keyFrameInterval;
    m_videoEncode->useDefaultAudioCodec = audioCodec.isEmpty();
    const bool opened = m_videoEncode->openOutput(
        m_videoPath, videoCodec, videoBitRate, audioCodec, sampleRate, float(m_exportSize.width()),
        float(m_exportSize.height()), m_exportFps, channel, audioBitRate, &QVExport::transcoderReport, this);
    if (!opened) {
        // The report function has posted the error.
        m_videoEncode.reset();
        QFile::remove(m_videoPath);
        return false;
    }
    m_audioFrameLength = m_videoEncode->audioFrameSize() > 0 ? m_videoEncode->audioFrameSize() : 1024;
    return true;
}

void QVExport::transcoderReport(void* owner, bool finished, bool failed, const QString& message, float progress)
{
    Q_UNUSED(finished)
    Q_UNUSED(progress)
    if (!failed || !owner)
        return;
    auto* exporter = static_cast<QVExport*>(owner);
    exporter->completeOnMainQueue(
        false, platform::Error::make(kWriterErrorDomain, 0, message.isEmpty() ? kUnknownErrorMessage : message));
}

// --- Per-source state ---

QVExport::SourceState& QVExport::stateOf(const QVSource* source)
{
    std::lock_guard lock(m_stateMutex);
    return m_sourceStates[source];
}

void QVExport::releaseSourceStates()
{
    std::map<const QVSource*, SourceState> released;
    {
        std::lock_guard lock(m_stateMutex);
        released.swap(m_sourceStates);
    }
    // The direct clip's picture decoding stops with the clip's other reader.
    m_clipPictures.reset();
    // The decoders close here, outside the lock.
}

// --- Completion and delivery ---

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
    if (m_completed.load())
        return;
    std::shared_ptr<QVExport> self = weak_from_this().lock();
    if (!self) {
        complete(success, std::move(error));
        return;
    }
    platform::Dispatch::async([self, success, error] { self->complete(success, error); });
}

void QVExport::releaseGPUFlag()
{
    if (m_holdsGPUFlag.exchange(false))
        QVVideoGeneral::defaultGeneral().setIsGPUProcessing(false);
}

void QVExport::deliverFinishedExport(const QString& finishedFile, std::optional<platform::Error> error)
{
    releaseGPUFlag();
    if (error) {
        QFile::remove(finishedFile);
        completeOnMainQueue(false, std::move(error));
        return;
    }
    // The last step must be a rename within the output's folder, so a file
    // from elsewhere is first copied beside the output.
    QString staged = finishedFile;
    if (QFileInfo(finishedFile).absolutePath() != QFileInfo(m_outputPath).absolutePath()) {
        staged = partialPathFor(m_outputPath);
        QFile::remove(staged);
        const bool copied = QFile::copy(finishedFile, staged);
        QFile::remove(finishedFile);
        if (!copied) {
            QFile::remove(staged);
            completeOnMainQueue(false, platform::Error::make(kWriterErrorDomain, 0, kUnknownErrorMessage));
            return;
        }
    }
    auto finishOnMain = [this, staged] {
        // A cancel, or a writer's error, has completed the export already:
        // the file it finished is not wanted.
        if (m_completed.load() || m_isCancel.load()) {
            QFile::remove(staged);
            return;
        }
        if (std::rename(QFile::encodeName(staged).constData(), QFile::encodeName(m_outputPath).constData()) != 0) {
            qCWarning(lcExport).noquote() << "could not move" << staged << "to" << m_outputPath;
            QFile::remove(staged);
            complete(false, platform::Error::make(kWriterErrorDomain, 0, kUnknownErrorMessage));
            return;
        }
        complete(true, std::nullopt);
    };
    std::shared_ptr<QVExport> self = weak_from_this().lock();
    if (!self) {
        finishOnMain();
        return;
    }
    platform::Dispatch::async([self, finishOnMain] { finishOnMain(); });
}

QString QVExport::partialPathFor(const QString& outputPath)
{
    const QFileInfo output(outputPath);
    const QString suffix = output.suffix();
    QString name = QStringLiteral(".") + output.completeBaseName() + QStringLiteral(".partial");
    if (!suffix.isEmpty())
        name += QStringLiteral(".") + suffix;
    return QDir(output.absolutePath()).filePath(name);
}

} // namespace engine
