#include "engine/export/QVConvert.h"

#include "engine/export/ConvertedOutput.h"
#include "engine/export/FFMpegCommandManager.h"
#include "engine/export/QVExport.h"
#include "engine/export/QVQuickSingleFileConvert.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVSource.h"
#include "engine/model/QVVideoGeneral.h"
#include "platform/foundation/Dispatch.h"

#include <QColor>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace engine {

namespace convert_status {

platform::Error conversionError(const QString& message)
{
    return platform::Error::make(QVConvert::kErrorDomain, 0, message);
}

// The files a conversion reads: its input and every source of what it joins.
QStringList inputFilePaths(const std::shared_ptr<QVSource>& input, const std::shared_ptr<QVProject>& project,
                           const std::vector<QVConvert::Item>& items)
{
    QStringList paths;
    const auto addSource = [&paths](const std::shared_ptr<QVSource>& source) {
        if (source)
            paths << source->filePath();
    };
    const auto addProject = [&](const std::shared_ptr<QVProject>& joined) {
        if (joined) {
            for (const QVSourcePtr& source : joined->allSources())
                addSource(source);
        }
    };
    addSource(input);
    addProject(project);
    for (const QVConvert::Item& item : items) {
        if (const auto* joined = std::get_if<std::shared_ptr<QVProject>>(&item))
            addProject(*joined);
        else if (const auto* loose = std::get_if<std::shared_ptr<QVSource>>(&item))
            addSource(*loose);
    }
    return paths;
}

// True when `outputPath` names an existing file among `inputs`, however
// either is spelt: the conversion would put its result in place of a file
// it reads.
bool isAnInput(const QString& outputPath, const QStringList& inputs)
{
    const QString output = QFileInfo(outputPath).canonicalFilePath();
    return !output.isEmpty() && std::any_of(inputs.begin(), inputs.end(), [&output](const QString& input) {
               return QFileInfo(input).canonicalFilePath() == output;
           });
}

// A command's outcome as the converter's callers take it.
FFMpegCommand::CompletionHandler successAndError(QVConvert::CompletionHandler completion)
{
    return [completion = std::move(completion)](const std::optional<platform::Error>& error) {
        if (completion)
            completion(!error.has_value(), error);
    };
}

} // namespace convert_status

std::int64_t QVConvert::clampedAudioBitRate(std::int64_t kbps)
{
    return std::clamp<std::int64_t>(kbps, 64, 256);
}

void QVConvert::setMaxConvertTime(float seconds)
{
    m_maxConvertTime = seconds;
    // A running export takes the new limit at its next step.
    if (m_videoExport)
        m_videoExport->setExportMaxTime(seconds);
}

void QVConvert::setVideoRange(CommandTimeRange range)
{
    m_videoRange = range;
    if (m_source) {
        m_source->setTrimLocation(range.start);
        m_source->setDuration(range.duration);
    }
}

void QVConvert::mergeItems(const std::vector<Item>& items)
{
    m_allItems.insert(m_allItems.end(), items.begin(), items.end());
}

void QVConvert::deliverCompletion(bool success, const std::optional<platform::Error>& error)
{
    platform::Dispatch::async([handler = m_completionHandler, success, error] {
        if (handler)
            handler(success, error);
    });
}

void QVConvert::convertFileWithOutputPath(const QString& outputPath, const QString& videoCodec, QSizeF outputSize,
                                          float frameRate, std::int64_t videoBitRate, const QString& audioCodec,
                                          std::int64_t sampleRate, const QString& channel, std::int64_t audioBitRate,
                                          ProgressHandler progressHandler, CompletionHandler completionHandler)
{
    m_progressHandler = std::move(progressHandler);
    m_completionHandler = std::move(completionHandler);
    convertFileWithOutputPath(outputPath, videoCodec, outputSize, frameRate, videoBitRate, audioCodec, sampleRate,
                              channel, audioBitRate);
}

void QVConvert::convertGifWithOutputPath(const QString& outputPath, QSizeF outputSize, float frameRate)
{
    convertFileWithOutputPath(outputPath, QStringLiteral("GIF"), outputSize, frameRate, 0, QString(), 0, QString(), 0);
}

void QVConvert::convertGifWithOutputPath(const QString& outputPath, QSizeF outputSize, float frameRate,
                                         ProgressHandler progressHandler, CompletionHandler completionHandler)
{
    m_progressHandler = std::move(progressHandler);
    m_completionHandler = std::move(completionHandler);
    convertGifWithOutputPath(outputPath, outputSize, frameRate);
}

std::optional<platform::Error> QVConvert::refusalToConvert(const QString& outputPath, const QString& videoCodec,
                                                          QSizeF outputSize) const
{
    if (convert_status::isAnInput(outputPath, convert_status::inputFilePaths(m_source, m_project, m_allItems)))
        return convert_status::conversionError(QStringLiteral("outputPath is an input"));
    if (!videoCodec.isEmpty() && !QVVideoGeneral::isNormalSize(outputSize))
        return convert_status::conversionError(QStringLiteral("Output size error"));
    // The input is read through its player item unless a project was given.
    if (!m_project && m_source && !m_source->playerItem())
        return convert_status::conversionError(QStringLiteral("input source error"));
    return std::nullopt;
}

void QVConvert::convertFileWithOutputPath(const QString& outputPath, const QString& videoCodec, QSizeF outputSize,
                                          float frameRate, std::int64_t videoBitRate, const QString& audioCodec,
                                          std::int64_t sampleRate, const QString& channel, std::int64_t audioBitRate)
{
    audioBitRate = clampedAudioBitRate(audioBitRate);

    // Everything is checked before anything is made, and the conversion
    // writes beside the output: the user's file at the output path goes
    // only when a finished conversion takes its place.
    if (const std::optional<platform::Error> refusal = refusalToConvert(outputPath, videoCodec, outputSize)) {
        deliverCompletion(false, refusal);
        return;
    }
    platform::Error placeError;
    const std::shared_ptr<ConvertedOutput> output = ConvertedOutput::beside(outputPath, &placeError);
    if (!output) {
        deliverCompletion(false, placeError);
        return;
    }
    m_outputPath = outputPath;
    m_writingPath = output->path();
    {
        std::lock_guard lock(m_statusMutex);
        m_previousProgress = 0;
        m_previousDate.reset();
    }

    const CommandTimeRange quickRange{0, m_maxConvertTime > 0 ? double(std::int64_t(m_maxConvertTime * 1000)) / 1000.0
                                                               : 0.0};
    // Whichever way the conversion goes, it ends here; reports go through
    // the status step, which holds the converter only weakly.
    std::weak_ptr<QVConvert> weak = weak_from_this();
    const auto completion = [weak, output](bool success, const std::optional<platform::Error>& error) {
        std::optional<platform::Error> outcome = error;
        const bool placed = output->finish(success, outcome);
        if (auto self = weak.lock())
            self->showConvertStatusWithProgress(1.0f, true, !placed, outcome);
    };

    if (!videoCodec.isEmpty() && m_isOnlyConvertFile && m_source) {
        m_quickConvert = QVQuickSingleFileConvert::initWithInputPath(m_source->filePath());
        m_quickConvert->setInputPathEncodeInfo(inputSourceInfo());
        m_quickConvert->setTimeRange(quickRange);
        bool taken = false;
        m_quickConvert->convertFileWithOutputPath(
            output->path(), videoCodec, outputSize, frameRate, videoBitRate, audioCodec, sampleRate, channel,
            audioBitRate,
            [weak](float progress) {
                if (auto self = weak.lock())
                    self->showConvertStatusWithProgress(progress, false, false, std::nullopt);
            },
            completion, [&taken](bool isSupport) { taken = isSupport; });
        if (taken)
            return;
    }

    buildProjectIfNeeded(frameRate, outputSize);
    m_project->resetDuration();

    // A new export per conversion.
    m_videoExport = QVExport::initWithProject(m_project);
    m_videoExport->setKeyFrameInterval(m_keyFrameInterval);
    if (m_maxConvertTime > 0)
        m_videoExport->setExportMaxTime(m_maxConvertTime);
    auto progress = [weak](float value, float) {
        if (auto self = weak.lock())
            self->showConvertStatusWithProgress(value, false, false, std::nullopt);
    };
    if (videoCodec == QStringLiteral("GIF")) {
        m_videoExport->exportGifWithPath(output->path(), outputSize, frameRate, progress, completion);
        return;
    }
    m_project->setBackgroundColor(Qt::black);
    ExportRequest request;
    request.path = output->path();
    request.outputSize = outputSize;
    request.fps = frameRate;
    request.videoCodec = videoCodec;
    request.videoBitRate = int(videoBitRate);
    request.audioCodec = audioCodec;
    request.audioBitRate = int(audioBitRate);
    request.sampleRate = int(sampleRate);
    request.channel = channel;
    m_videoExport->exportWithPath(request, progress, completion);
}

void QVConvert::buildProjectIfNeeded(float frameRate, QSizeF outputSize)
{
    if (m_project)
        return;
    std::shared_ptr<QVProject> project = QVProject::create();
    project->setFps(frameRate);

    QSizeF canvas = outputSize;
    if (m_allItems.size() == 1) {
        if (const auto* source = std::get_if<std::shared_ptr<QVSource>>(&m_allItems.front())) {
            // One movie keeps its own picture; the export scales it once.
            if (*source && (*source)->sourceType() == QVSource::VideoSource)
                canvas = (*source)->originalSize();
        }
    }
    project->setVideoSize(canvas.width(), canvas.height());
    project->setSubtitle(m_projectSubtitle);

    // The joined project takes copies of other projects' sources, so the
    // projects it was made from stay as they were and no source lies in two
    // projects; a loose source is taken in itself.
    double offset = 0;
    for (const Item& item : m_allItems) {
        if (const auto* inner = std::get_if<std::shared_ptr<QVProject>>(&item)) {
            if (!*inner)
                continue;
            for (qsizetype row = project->tracks().size(); row < (*inner)->tracks().size(); ++row)
                project->addTrackWithType((*inner)->tracks()[row]->trackType());
            const auto appendCopies = [&](const QVProject::SourceList& sources,
                                          QVProject::TimelineList list) {
                for (const QVSourcePtr& source : sources) {
                    const QVSourcePtr copy = source->copy();
                    copy->setStartTime(source->startTime() + offset);
                    project->appendSource(copy, list);
                }
            };
            appendCopies((*inner)->assetClips(), QVProject::TimelineList::AssetClips);
            appendCopies((*inner)->annotations(), QVProject::TimelineList::Annotations);
            offset += (*inner)->duration();
        } else if (const auto* loose = std::get_if<std::shared_ptr<QVSource>>(&item)) {
            if (!*loose)
                continue;
            const QVSourcePtr source = (*loose)->project() ? (*loose)->copy() : *loose;
            source->setStartTime(offset);
            if (source->isClipSource()) {
                source->setBaseFrame(source->frameWithContainerSize(canvas.width(), canvas.height()));
                project->appendSource(source, QVProject::TimelineList::AssetClips);
            } else {
                project->appendSource(source, QVProject::TimelineList::Annotations);
            }
            offset += source->duration();
        }
    }
    m_project = project;
}

void QVConvert::showConvertStatusWithProgress(float progress, bool isFinished, bool isError,
                                              const std::optional<platform::Error>& error)
{
    showConvertStatusWithProgress(progress, isFinished, isError, error, std::chrono::steady_clock::now());
}

void QVConvert::showConvertStatusWithProgress(float progress, bool isFinished, bool isError,
                                              const std::optional<platform::Error>& error,
                                              std::chrono::steady_clock::time_point now)
{
    std::lock_guard lock(m_statusMutex);
    if (m_previousDate) {
        ++m_count;
        m_cumulative += std::chrono::duration<double>(now - *m_previousDate).count();
        m_previousDate = now;
    } else {
        m_previousDate = now;
        m_count = 0;
        m_cumulative = 0;
        m_previousProgress = 0;
    }

    if (isFinished) {
        m_previousDate.reset();
        deliverCompletion(!isError, error);
        return;
    }

    const float p = std::min(progress, 1.0f);
    // Nothing done yet extrapolates to nothing.
    const float remaining = p > 0 ? float(m_cumulative * ((1.0 - double(p)) / double(p))) : 0.0f;
    // One early report at the sixth status, so a slow start still shows
    // something; after that only steps of more than one percent.
    bool deliver = false;
    if (m_count == 5 && m_previousProgress < 0.01f) {
        deliver = true;
    } else if (p - m_previousProgress > 0.01f) {
        deliver = true;
        m_previousProgress = p;
    }
    if (deliver) {
        platform::Dispatch::async([handler = m_progressHandler, p, remaining] {
            if (handler)
                handler(p, remaining);
        });
    }
}

void QVConvert::cancel()
{
    if (m_quickConvert)
        m_quickConvert->cancelConvert();
    if (m_videoExport)
        m_videoExport->cancel();
}

// --- Command operations ---

void QVConvert::mergeVideoWithVideosPaths(const QStringList& paths, const QString& outputPath,
                                          CommandProgress progressHandler, CompletionHandler completionHandler)
{
    m_command = FFMpegCommand::create();
    m_command->mergeVideos(paths, outputPath, std::move(progressHandler),
                           convert_status::successAndError(std::move(completionHandler)));
}

void QVConvert::mergeVideoWithVideoPath(const QString& videoPath, const QString& audioPath, const QString& outputPath,
                                        CommandProgress progressHandler, CompletionHandler completionHandler)
{
    m_command = FFMpegCommand::create();
    m_command->mergeVideoWithVideoPath(videoPath, audioPath, outputPath, std::move(progressHandler),
                                       convert_status::successAndError(std::move(completionHandler)));
}

void QVConvert::trimVideoWithVideoPath(const QString& path, CommandTimeRange range, bool isRetainTrimRange,
                                       float originVideoDuration, const QString& outputPath,
                                       CommandProgress progressHandler, CompletionHandler completionHandler)
{
    m_command = FFMpegCommand::create();
    m_command->trimVideoWithPath(path, range, isRetainTrimRange ? 0 : 1, originVideoDuration, outputPath,
                                 std::move(progressHandler),
                                 convert_status::successAndError(std::move(completionHandler)));
}

void QVConvert::separateWithVideoPath(const QString& path, const QString& outputPath, CommandProgress processBlock,
                                      CommandCompletion completionBlock)
{
    m_command = FFMpegCommand::create();
    m_command->separateWithVideoPath(path, outputPath, std::move(processBlock), std::move(completionBlock));
}

} // namespace engine
