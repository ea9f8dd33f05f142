#include "engine/export/ExportLoop.h"

#include "engine/decode/QVPlayerItem.h"
#include "engine/export/ExportCompletion.h"
#include "engine/export/ExportComposition.h"
#include "engine/export/ExportDirectPictures.h"
#include "engine/export/ExportErrors.h"
#include "engine/export/ExportFrameComposer.h"
#include "engine/export/ExportSettings.h"
#include "engine/export/ExportSoundMix.h"
#include "engine/export/ExportSourceStates.h"
#include "engine/export/ExportSubtitles.h"
#include "engine/export/ExportWriter.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVVideoGeneral.h"
#include "engine/model/QVVideoSource.h"
#include "platform/foundation/Dispatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>

Q_DECLARE_LOGGING_CATEGORY(lcExport)

namespace engine {

namespace export_loop {

// Sound still due after the last picture is written in steps of about one
// AAC frame at 44100 Hz; the progress of the tail is spread over them.
constexpr double kAudioTailStep = 0.0232;
constexpr float kAudioTailShare = 0.15f;
constexpr float kAudioTailReportStep = 0.01f;

// The loop's share of the progress.
constexpr float kLoopShare = 0.85f;
constexpr float kLoopShareWithSubtitleTracks = 0.65f;

} // namespace export_loop

ExportLoop::ExportLoop(std::shared_ptr<const ExportSettings> settings, std::shared_ptr<ExportCompletion> completion,
                       std::shared_ptr<const std::atomic<float>> maxTime)
    : m_settings(std::move(settings))
    , m_completion(std::move(completion))
    , m_maxTime(maxTime ? std::move(maxTime) : std::make_shared<std::atomic<float>>(0.0f))
    , m_exportDuration(m_settings->rangeDuration)
{
}

ExportLoop::~ExportLoop() = default;

bool ExportLoop::isCancel() const
{
    return m_completion->isCancel();
}

void ExportLoop::cancel()
{
    releaseGPUFlag();
    m_completion->cancel();
}

void ExportLoop::releaseGPUFlag()
{
    if (m_holdsGPUFlag.exchange(false))
        QVVideoGeneral::defaultGeneral().setIsGPUProcessing(false);
}

// --- Steps ---

std::int64_t ExportLoop::stepCount(double duration, double fps)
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

void ExportLoop::start(Parts parts)
{
    m_parts = std::move(parts);
    m_holdsGPUFlag = m_parts.holdsGPUFlag;
    const QSizeF baseScale = m_settings->baseScale();
    m_exportQueue = platform::Dispatch::createSerial(QStringLiteral("export"));
    m_exportQueue->async([self = shared_from_this(), baseScale] {
        if (self->m_parts.composer)
            self->m_parts.composer->prepare(*self->m_completion->cancelFlag());
        self->exportProcessWithBaseScale(baseScale);
    });
}

void ExportLoop::exportProcessWithBaseScale(QSizeF baseScale)
{
    const auto setUpTime = std::chrono::steady_clock::now();
    const ExportSettings& settings = *m_settings;
    ExportSoundMix& soundMix = *m_parts.soundMix;
    ExportWriter& writer = *m_parts.writer;
    ExportFrameComposer* composer = m_parts.composer.get();

    float duration = float(settings.rangeDuration);
    if (m_maxTime->load() > 0)
        duration = std::min(m_maxTime->load(), duration);
    m_exportDuration = duration;
    soundMix.setDuration(duration);
    const bool subtitleTracks =
        m_parts.subtitles && ExportSubtitles::isSupportAssSubtitleWithFile(settings.videoPath) &&
        (!m_parts.subtitles->generators().empty() || settings.project->subtitle());
    const float share = subtitleTracks ? export_loop::kLoopShareWithSubtitleTracks : export_loop::kLoopShare;

    const double fps = double(settings.fps);
    const std::int64_t steps = stepCount(m_exportDuration, fps);
    std::int64_t written = 0;
    bool stalled = false;
    for (std::int64_t step = 0; step < steps; ++step) {
        const double time = stepTime(step, fps);
        const float maxTime = m_maxTime->load();
        // A writer's error has completed the export already: nothing more
        // is wanted of it.
        if (isCancel() || m_completion->isCompleted() || (maxTime > 0 && time >= double(maxTime)))
            break;
        if (m_parts.direct) {
            m_parts.direct->writeDirectPicture(float(time), *m_parts.states, soundMix, writer);
        } else {
            m_parts.composition->composeStep(float(time), baseScale);
            if (composer) {
                if (m_parts.subtitles)
                    m_parts.subtitles->generateSubtitleWithBaseScale(baseScale, float(time), *composer);
                if (!composer->finishStep(float(time))) {
                    stalled = true;
                    break;
                }
            }
        }
        ++written;
        doProgressWithTime(float(stepTime(step + 1, fps)), float(m_exportDuration), share);
    }

    if (isCancel() || m_completion->isCompleted() || stalled) {
        if (stalled) {
            qCWarning(lcExport) << "a picture of the export was never rendered; the export stops";
            m_completion->completeOnMainQueue(false, ExportErrors::writerError());
        }
        abandonExport();
        soundMix.merge().free();
        return;
    }

    // The sound lasts as long as the pictures written. The transcoder shows
    // each picture for one step, so its pictures reach a step beyond the
    // last step's time; the movie writer ends its track at the last
    // picture's time. A limit set while the export ran ends the sound with
    // the last picture too.
    if (!settings.onlyAudio && written > 0) {
        const double lastPicture = stepTime(written - 1, fps);
        m_exportDuration = writer.kind() == ExportWriter::Kind::Movie ? lastPicture : lastPicture + 1.0 / fps;
    } else if (const float maxTime = m_maxTime->load(); maxTime > 0 && double(maxTime) < m_exportDuration)
        m_exportDuration = maxTime;
    soundMix.setDuration(m_exportDuration);

    for (const QVSourcePtr& source : settings.project->assetClips()) {
        auto video = std::dynamic_pointer_cast<QVVideoSource>(source);
        if (!video || !video->isRewind())
            continue;
        const auto& reader = m_parts.states->stateOf(source.get()).exportObj;
        if (const auto* item = std::get_if<std::shared_ptr<QVPlayerItem>>(&reader); item && *item)
            (*item)->stopReverse();
    }

    // Pictures still on their way to the writer are written before the
    // sound, so the writer has one caller at a time.
    if (composer)
        composer->finish();
    if (!settings.gif && !writeAudioTail(share)) {
        abandonExport();
        soundMix.merge().free();
        return;
    }
    encodeEndWithScale(baseScale);
    qCInfo(lcExport).nospace() << "export took "
                               << std::chrono::duration<double>(std::chrono::steady_clock::now() - setUpTime).count()
                               << " s for " << written << " steps";
    soundMix.merge().free();
}

bool ExportLoop::writeAudioTail(float progressBase)
{
    ExportSoundMix& soundMix = *m_parts.soundMix;
    const double remaining = m_exportDuration - soundMix.merge().location();
    const double blocks = std::max(1.0, std::trunc(remaining / export_loop::kAudioTailStep));
    std::int64_t index = 0;
    while (m_exportDuration > soundMix.merge().location()) {
        if (isCancel() || m_completion->isCompleted())
            return false;
        const float progress =
            std::min(1.0f, progressBase + float(double(index) * export_loop::kAudioTailShare / blocks));
        if (progress - m_previousProgress > export_loop::kAudioTailReportStep) {
            reportProgress(progress);
            m_previousProgress = progress;
        }
        const double before = soundMix.merge().location();
        if (!soundMix.writeNextSoundBlock()) {
            // A mixer that does not move on would hold the export for ever.
            qCWarning(lcExport) << "the sound mix stopped at" << before << "s of" << m_exportDuration.load();
            break;
        }
        ++index;
    }
    return !isCancel() && !m_completion->isCompleted();
}

void ExportLoop::encodeEndWithScale(QSizeF baseScale)
{
    // The subtitles run on the export queue whatever thread the writer
    // finishes on; a writer's failure goes straight to the completion.
    std::weak_ptr<platform::DispatchQueue> queue = m_exportQueue;
    m_parts.writer->finish([self = shared_from_this(), baseScale, queue](std::optional<platform::Error> error) {
        const auto afterWriter = [self, baseScale, error] {
            const ExportSettings& settings = *self->m_settings;
            if (!error && settings.subtitleTracks && self->m_parts.subtitles)
                self->m_parts.subtitles->addSubtilteWithScale(baseScale, *self);
            else
                self->deliverFinishedExport(settings.videoPath, error);
        };
        if (auto exportQueue = queue.lock(); exportQueue && !exportQueue->isCurrent())
            exportQueue->async(afterWriter);
        else
            afterWriter();
    });
    m_parts.states->releaseAll();
}

void ExportLoop::abandonExport()
{
    if (m_parts.composer)
        m_parts.composer->finish();
    if (m_parts.writer)
        m_parts.writer->abandon();
    QFile::remove(m_settings->videoPath);
    m_parts.states->releaseAll();
    releaseGPUFlag();
}

// --- Progress ---

float ExportLoop::remainingTimeWithProgress(float progress) const
{
    if (!m_startDecodeTime || !(progress > 0))
        return 0;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - *m_startDecodeTime).count();
    return float((1.0 - progress) / progress * elapsed);
}

void ExportLoop::reportProgress(float progress)
{
    m_completion->reportProgress(progress, remainingTimeWithProgress(progress));
}

void ExportLoop::doProgressWithTime(float time, float duration, float base)
{
    const float progress = duration > 0 ? std::min(time / duration, 1.0f) * base : base;
    if (!m_startDecodeTime) {
        m_startDecodeTime = std::chrono::steady_clock::now();
        m_completion->reportProgress(progress, 0);
        return;
    }
    reportProgress(progress);
}

// --- Delivery ---

void ExportLoop::deliverFinishedExport(const QString& finishedFile, std::optional<platform::Error> error)
{
    releaseGPUFlag();
    if (error) {
        QFile::remove(finishedFile);
        m_completion->completeOnMainQueue(false, std::move(error));
        return;
    }
    const QString& outputPath = m_settings->outputPath;
    // The last step must be a rename within the output's folder, so a file
    // from elsewhere is first copied beside the output.
    QString staged = finishedFile;
    if (QFileInfo(finishedFile).absolutePath() != QFileInfo(outputPath).absolutePath()) {
        staged = partialPathFor(outputPath);
        QFile::remove(staged);
        const bool copied = QFile::copy(finishedFile, staged);
        QFile::remove(finishedFile);
        if (!copied) {
            QFile::remove(staged);
            m_completion->completeOnMainQueue(false, ExportErrors::writerError());
            return;
        }
    }
    // Holds the loop, with its folder, until the file is in place.
    platform::Dispatch::async([self = shared_from_this(), staged] {
        const QString& output = self->m_settings->outputPath;
        // A cancel, or a writer's error, has completed the export already:
        // the file it finished is not wanted.
        if (self->m_completion->isCompleted() || self->isCancel()) {
            QFile::remove(staged);
            return;
        }
        if (std::rename(QFile::encodeName(staged).constData(), QFile::encodeName(output).constData()) != 0) {
            qCWarning(lcExport).noquote() << "could not move" << staged << "to" << output;
            QFile::remove(staged);
            self->m_completion->complete(false, ExportErrors::writerError());
            return;
        }
        self->m_completion->complete(true, std::nullopt);
    });
}

QString ExportLoop::partialPathFor(const QString& outputPath)
{
    const QFileInfo output(outputPath);
    const QString suffix = output.suffix();
    QString name = QStringLiteral(".") + output.completeBaseName() + QStringLiteral(".partial");
    if (!suffix.isEmpty())
        name += QStringLiteral(".") + suffix;
    return QDir(output.absolutePath()).filePath(name);
}

} // namespace engine
