#include "engine/export/QVExport.h"

#include "engine/export/ExportComposition.h"
#include "engine/export/ExportComputeComposer.h"
#include "engine/export/ExportDirectPictures.h"
#include "engine/export/ExportLoop.h"
#include "engine/export/ExportOpenGLComposer.h"
#include "engine/export/ExportSettings.h"
#include "engine/export/ExportSoundMix.h"
#include "engine/export/ExportSoundSeparation.h"
#include "engine/export/ExportSourceStates.h"
#include "engine/export/ExportSubtitles.h"
#include "engine/export/ExportWriter.h"
#include "engine/export/QVAssetWrite.h"
#include "engine/model/QVConvertManager.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVVideoGeneral.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcExport, "vd.engine.export")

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

// --- Catalogue answers ---

QStringList QVExport::supportVideoFormats()
{
    return QVConvertManager::defaultManager().videoFormat();
}

bool QVExport::isSupportAssSubtitleWithFile(const QString& path)
{
    return ExportSubtitles::isSupportAssSubtitleWithFile(path);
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

// --- Options and derived values ---

void QVExport::setExportRange(double start, double duration)
{
    m_exportRangeStart = start;
    m_exportRangeDuration = duration;
}

QSizeF QVExport::exportSize() const
{
    return m_settings ? m_settings->exportSize : QSizeF();
}

float QVExport::export_fps() const
{
    return m_settings ? m_settings->fps : 0;
}

bool QVExport::isOnlyAudio() const
{
    return m_settings && m_settings->onlyAudio;
}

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

// --- Start ---

void QVExport::fail(platform::Error error)
{
    m_completion->complete(false, std::move(error));
}

void QVExport::releaseGPUFlag()
{
    if (std::exchange(m_holdsGPUFlag, false))
        QVVideoGeneral::defaultGeneral().setIsGPUProcessing(false);
}

void QVExport::exportWithPath(const ExportRequest& request, ProgressHandler progress, CompletedHandler complete)
{
    if (m_started.exchange(true)) {
        // The running export keeps its state; only this caller hears.
        if (complete)
            complete(false, ExportErrors::writerError());
        return;
    }
    ExportRequest normalized = request;
    const QVConvertManager& catalogue = QVConvertManager::defaultManager();
    if (catalogue.supportAudioExtensions().contains(normalized.videoCodec.toLower()))
        normalized.videoCodec.clear();
    m_completion->setHandlers(std::move(progress), std::move(complete));

    auto settings = std::make_shared<ExportSettings>();
    m_settings = settings;
    settings->project = m_project;
    settings->rangeStart = m_exportRangeStart;
    settings->rangeDuration = m_exportRangeDuration;
    settings->noAudioCodec = normalized.audioCodec.isEmpty();
    settings->sampleRate = normalized.sampleRate;
    settings->gif = m_isExportGif;
    settings->gifFrameCount = m_gifFrameCount;
    settings->onlyAudio = !m_isExportGif && normalized.videoCodec.isEmpty();
    settings->fps = settings->onlyAudio ? 25.0f : normalized.fps;
    settings->outputPath = normalized.path;

    if (!m_project) {
        fail(platform::Error::make(ExportErrors::kSizeErrorDomain, 0, ExportErrors::kSizeErrorMessage));
        return;
    }
    const QSizeF projectSize = m_project->videoSize();
    const bool usesMovieWriter =
        !m_isExportGif &&
        QVAssetWrite::isSupportWithFormat(QFileInfo(normalized.path).suffix(), normalized.videoCodec,
                                          normalized.audioCodec);

    // Everything is checked before anything is made or touched: a start
    // that fails leaves the file at the output path as it was.
    if (settings->onlyAudio) {
        settings->exportSize = projectSize;
    } else {
        const bool customSize = catalogue.canSupportCustomSize(normalized.videoCodec) && !m_disableAutoSize;
        const std::optional<QSizeF> fitted =
            fittedExportSize(projectSize, normalized.outputSize, customSize, !usesMovieWriter && !m_isExportGif);
        if (!fitted) {
            fail(platform::Error::make(ExportErrors::kSizeErrorDomain, 0, ExportErrors::kSizeErrorMessage));
            return;
        }
        settings->exportSize = *fitted;
    }
    if (!(settings->fps > 0) || !std::isfinite(settings->fps)) {
        fail(ExportErrors::writerError());
        return;
    }
    if (!QFileInfo(QFileInfo(normalized.path).absolutePath()).isDir()) {
        m_completion->completeOnMainQueue(
            false, platform::Error::make(ExportErrors::kWriterErrorDomain, 0, ExportErrors::kMissingFolderMessage));
        return;
    }
    m_isMetalPath = QVVideoGeneral::isSupportMetal();
    if (!m_isMetalPath) {
        if (!QVVideoGeneral::isCanRunGPUImage()) {
            fail(platform::Error::make(ExportErrors::kGPUBusyErrorDomain, ExportErrors::kGPUBusyErrorCode,
                                       ExportErrors::kGPUBusyErrorMessage));
            return;
        }
        QVVideoGeneral::defaultGeneral().setIsGPUProcessing(true);
        m_holdsGPUFlag = true;
    }

    auto temporaryFolder = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("vd-export-XXXXXX")));
    if (temporaryFolder->isValid())
        settings->temporaryFolder = temporaryFolder->path();
    // The file the writer writes: a movie that gets subtitle tracks first
    // goes to the export's folder, anything else beside the output.
    settings->subtitleTracks =
        ExportSubtitles::addsSubtitleTracks(*m_project, normalized.path, settings->onlyAudio, m_isExportGif);
    if (settings->subtitleTracks && temporaryFolder->isValid())
        settings->videoPath = QDir(temporaryFolder->path()).filePath(QFileInfo(normalized.path).fileName());
    else
        settings->videoPath = ExportLoop::partialPathFor(normalized.path);

    std::weak_ptr<ExportCompletion> completion = m_completion;
    const auto writerFailed = [completion](platform::Error error) {
        if (const auto owner = completion.lock())
            owner->completeOnMainQueue(false, std::move(error));
    };
    std::optional<platform::Error> openError;
    std::shared_ptr<ExportWriter> writer =
        ExportWriter::open(*settings, normalized, m_keyFrameInterval, writerFailed, &openError);
    if (!writer) {
        if (openError)
            m_completion->completeOnMainQueue(false, *openError);
        releaseGPUFlag();
        return;
    }
    if (!m_isExportGif)
        settings->audioFrameLength = writer->audioFrameLength();

    ExportLoop::Parts parts;
    parts.states = std::make_shared<ExportSourceStates>();
    parts.writer = writer;
    parts.temporaryFolder = std::move(temporaryFolder);
    parts.subtitles = std::make_shared<ExportSubtitles>(settings);
    if (m_allowsDirectPictures)
        parts.direct = ExportDirectPictures::open(settings, *writer,
                                                  !parts.subtitles->generators().empty() || settings->subtitleTracks);
    m_usesDirectPictures = bool(parts.direct);
    parts.soundMix = std::make_unique<ExportSoundMix>(settings, *parts.states);
    parts.soundMix->setWriter(writer.get());
    if (!settings->onlyAudio && !parts.direct) {
        if (m_isMetalPath)
            parts.composer = std::make_shared<ExportComputeComposer>(settings, parts.states, writer,
                                                                     m_completion->cancelFlag());
        else
            parts.composer = std::make_shared<ExportOpenGLComposer>(settings, *parts.states, writer);
    }
    parts.composition = std::make_unique<ExportComposition>(settings, *parts.states, *parts.soundMix,
                                                            parts.composer.get(), parts.subtitles.get());
    parts.holdsGPUFlag = std::exchange(m_holdsGPUFlag, false);
    m_loop = std::make_shared<ExportLoop>(settings, m_completion, m_exportMaxTime);
    m_loop->start(std::move(parts));
}

void QVExport::exportGifWithPath(const QString& path, QSizeF outputSize, float fps, ProgressHandler progress,
                                 CompletedHandler complete)
{
    ExportRequest request;
    request.path = path;
    request.outputSize = outputSize;
    request.fps = fps;
    if (m_started.load()) {
        exportWithPath(request, std::move(progress), std::move(complete));
        return;
    }
    m_isExportGif = true;
    float duration = float(m_exportRangeDuration);
    if (m_exportMaxTime->load() > 0)
        duration = std::min(duration, m_exportMaxTime->load());
    m_gifFrameCount = fps > 0 ? std::int64_t(std::trunc(double(duration) * double(fps))) : 0;
    exportWithPath(request, std::move(progress), std::move(complete));
}

void QVExport::cancel()
{
    if (m_loop) {
        m_loop->cancel();
        return;
    }
    releaseGPUFlag();
    m_completion->cancel();
}

void QVExport::separationAudioWithInputPath(const QString& inputPath, const QString& outputPath,
                                            ProgressHandler progress, CompletedHandler complete)
{
    ExportSoundSeparation::separationAudioWithInputPath(inputPath, outputPath, std::move(progress),
                                                        std::move(complete));
}

} // namespace engine
