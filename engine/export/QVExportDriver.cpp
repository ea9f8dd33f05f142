#include "engine/export/QVExport.h"

#include "engine/decode/AudioMerge.h"
#include "engine/decode/QVAssetDecode.h"
#include "engine/decode/QVAVPlayer.h"
#include "engine/decode/QVAudioEffectManager.h"
#include "engine/decode/QVPlayerItem.h"
#include "engine/annotation/QVSourceAnimationContentView.h"
#include "engine/export/QVAssetWrite.h"
#include "engine/export/QVExportTrack.h"
#include "engine/export/VideoEncode.h"
#include "engine/metal/QVCanvas.h"
#include "engine/metal/QVMetalImageOutput.h"
#include "engine/metal/QVMetalImageTrackMixFilter.h"
#include "engine/model/QVASSGenerater.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVProjectSubtitle.h"
#include "engine/model/QVTrackItem.h"
#include "engine/model/QVVideoGeneral.h"
#include "engine/model/QVVideoSource.h"
#include "engine/model/ZTSubtitle.h"
#include "engine/model/ZTSubtitleItem.h"
#include "engine/render/QVFilterManager.h"
#include "engine/render/RenderCallBackObject.h"
#include "platform/foundation/Dispatch.h"
#include "platform/media/GifWriter.h"

#include <QFile>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>


namespace engine {

namespace export_driver {

// How long the loop waits for the compute path's picture of one step before
// it gives the export up: far beyond any real step, so only a renderer that
// never answers reaches it.
constexpr auto kStepGateTimeout = std::chrono::seconds(60);

// Sound still due after the last picture is written in steps of about one
// AAC frame at 44100 Hz; the progress of the tail is spread over them.
constexpr double kAudioTailStep = 0.0232;
constexpr float kAudioTailShare = 0.15f;
constexpr float kAudioTailReportStep = 0.01f;

// The loop's share of the progress.
constexpr float kLoopShare = 0.85f;
constexpr float kLoopShareWithSubtitleTracks = 0.65f;

// State shared by the loop and the hand-offs on the frame queue.
struct LoopState
{
    std::binary_semaphore stepGate{0};
    std::atomic<std::int64_t> written{0};
};

} // namespace export_driver

void QVExport::startLoop(QSizeF baseScale)
{
    // Direct pictures need neither render path.
    const bool draws = !m_isOnlyAudio && !m_clipPictures;
    if (m_isMetalPath) {
        if (draws) {
            if (!m_finalMix)
                m_finalMix = QVMetalImageOutput::make<QVMetalImageTrackMixFilter>();
            if (m_finalMix) {
                m_finalMix->setAutoSize(false);
                m_finalMix->setAutoRender(false);
                m_finalMix->setBackgroundColor(m_project->backgroundColor());
                m_finalMix->updateOutputSize(m_exportSize);
                // The transcoder takes planes; the movie writer and the GIF a picture.
                m_finalMix->setIsYUVOutput(!m_isExportGif && !m_assetWrite);
            }
            if (m_trackFilters.empty()) {
                for (qsizetype index = 0; index < m_project->tracks().size(); ++index) {
                    auto manager = std::make_shared<QVFilterManager>();
                    manager->setProject(m_project);
                    m_trackFilters.push_back(std::move(manager));
                }
            }
            m_canvas = QVCanvas::create(m_exportSize);
        }
    } else if (draws) {
        m_exportTracks.clear();
        for (qsizetype index = 0; index < m_project->tracks().size(); ++index) {
            auto track = QVExportTrack::initWithOutputSize(m_exportSize);
            track->setExportFPS(m_exportFps);
            m_exportTracks.push_back(std::move(track));
        }
    }
    m_exportQueue = platform::Dispatch::createSerial(QStringLiteral("export"));
    // The loop keeps its exporter until it has seen the end or the cancel.
    m_exportQueue->async([self = shared_from_this(), baseScale, draws] {
        if (!self->m_isMetalPath && draws) {
            self->m_annotationContext = QVVideoGeneral::createContextWithSize(self->m_exportSize);
            self->m_mixContext = QVVideoGeneral::createContextWithSize(self->m_exportSize);
            self->prepareOpenGLPath();
        }
        self->exportProcessWithBaseScale(baseScale);
    });
}

void QVExport::exportProcessWithBaseScale(QSizeF baseScale)
{
    m_loopSetUpTime = std::chrono::steady_clock::now();
    AudioMerge merge;
    merge.setFrameSize(m_audioFrameLength);
    if (m_decodeSampleRate > 0)
        merge.setSampleRate(m_decodeSampleRate);
    merge.setCropTime(m_exportRangeStart);
    if (!m_isOnlyAudio && !m_clipPictures)
        generateParticleEffectVideo();
    m_currentTime = 0;
    m_frameQueue = platform::Dispatch::createSerial(QStringLiteral("com.corvantis.video.process"));
    auto loop = std::make_shared<export_driver::LoopState>();
    std::shared_ptr<QVMetalImageOutput> canvasNode;
    if (m_isMetalPath && !m_isOnlyAudio && !m_clipPictures) {
        canvasNode = QVMetalImageOutput::make<QVMetalImageOutput>();
        if (!canvasNode)
            canvasNode = std::make_shared<QVMetalImageOutput>();
        canvasNode->setAutoRender(false);
    }

    float duration = float(m_exportRangeDuration);
    if (m_exportMaxTime.load() > 0)
        duration = std::min(m_exportMaxTime.load(), duration);
    m_exportDuration = duration;
    const float share = isSupportAssSubtitleWithFile(m_videoPath) && (!m_assGeneralAry.empty() || m_project->subtitle())
                            ? export_driver::kLoopShareWithSubtitleTracks
                            : export_driver::kLoopShare;
    m_externalSubtitleContents.clear();
    m_hasExternalSubtitleContents = false;
    if (!isSupportAssSubtitleWithFile(m_videoPath) && m_project->subtitle() && m_project->subtitle()->model()) {
        m_externalSubtitleContents = m_project->subtitle()->model()->items();
        m_hasExternalSubtitleContents = true;
    }

    const double fps = double(m_exportFps);
    const std::int64_t steps = stepCount(m_exportDuration, fps);
    bool stalled = false;
    for (std::int64_t step = 0; step < steps; ++step) {
        const double time = stepTime(step, fps);
        const float maxTime = m_exportMaxTime.load();
        // A writer's error has completed the export already: nothing more
        // is wanted of it.
        if (m_isCancel.load() || m_completed.load() || (maxTime > 0 && time >= double(maxTime)))
            break;
        m_currentTime = float(time);
        if (m_clipPictures) {
            writeDirectPicture(merge);
            ++loop->written;
            doProgressWithTime(float(stepTime(step + 1, fps)), float(m_exportDuration), share);
            continue;
        }
        {
            std::lock_guard lock(m_trackOutputsMutex);
            m_trackOutputs.clear();
            m_trackRecords.clear();
        }
        m_trackRender->refreshFiltersAtCurrentTime(m_currentTime);
        clearMixContext();
        m_sourceSubtitles.clear();
        m_subtitleSource.reset();
        m_isNoneTracks = true;

        doExportTrackWithTime(m_currentTime, baseScale, merge);
        interceptAnnotationAndDrawWithTime(m_currentTime, baseScale, merge);

        if (m_isOnlyAudio) {
            ++loop->written;
        } else {
            generateSubtitleWithBaseScale(baseScale, m_currentTime);
            processTrackRender();
            processCanvas(canvasNode);
            if (m_finalMix) {
                // The picture goes to the writer on the frame queue, in step
                // order; the loop goes on once it has been copied out of the
                // mixer, since the next step draws into the same mixer, and
                // draws while this one is written.
                const float time = m_currentTime;
                std::weak_ptr<QVExport> weakSelf = weak_from_this();
                auto handedOver = std::make_shared<std::atomic<bool>>(false);
                m_finalMix->processImageWithHander([weakSelf, loop, time, handedOver](QVMetalImageOutput& mixer) {
                    // One hand-off a step, however often the mixer reports.
                    if (handedOver->exchange(true))
                        return;
                    auto self = weakSelf.lock();
                    if (!self) {
                        loop->stepGate.release();
                        return;
                    }
                    auto* mix = static_cast<QVMetalImageTrackMixFilter*>(&mixer);
                    self->m_frameQueue->async([self, loop, mix, time] {
                        std::function<void()> write;
                        if (!self->m_isCancel.load())
                            write = self->copyVideoFrame(*mix, time);
                        ++loop->written;
                        loop->stepGate.release();
                        if (write)
                            write();
                    });
                });
                if (!loop->stepGate.try_acquire_for(export_driver::kStepGateTimeout)) {
                    stalled = true;
                    break;
                }
            } else {
                mergeAndWriteOpenGLFrame(m_currentTime);
                ++loop->written;
            }
        }
        doProgressWithTime(float(stepTime(step + 1, fps)), float(m_exportDuration), share);
    }

    if (m_isCancel.load() || m_completed.load() || stalled) {
        if (stalled) {
            qCWarning(lcExport) << "a picture of the export was never rendered; the export stops";
            completeOnMainQueue(false, platform::Error::make(kWriterErrorDomain, 0, kUnknownErrorMessage));
        }
        abandonExport();
        merge.free();
        return;
    }

    // The sound lasts as long as the pictures written. The transcoder shows
    // each picture for one step, so its pictures reach a step beyond the
    // last step's time; the movie writer ends its track at the last
    // picture's time. A limit set while the export ran ends the sound with
    // the last picture too.
    if (!m_isOnlyAudio && loop->written.load() > 0) {
        const double lastPicture = stepTime(loop->written.load() - 1, fps);
        m_exportDuration = m_assetWrite ? lastPicture : lastPicture + 1.0 / fps;
    } else if (const float maxTime = m_exportMaxTime.load(); maxTime > 0 && double(maxTime) < m_exportDuration)
        m_exportDuration = maxTime;

    for (const QVSourcePtr& source : m_project->assetClips()) {
        auto video = std::dynamic_pointer_cast<QVVideoSource>(source);
        if (!video || !video->isRewind())
            continue;
        if (auto* item = std::get_if<std::shared_ptr<QVPlayerItem>>(&stateOf(source.get()).exportObj); item && *item)
            (*item)->stopReverse();
    }

    // Pictures still on their way to the writer are written before the
    // sound, so the writer has one caller at a time.
    if (m_frameQueue)
        m_frameQueue->sync([] {});
    if (!m_isExportGif && !writeAudioTail(merge, share)) {
        abandonExport();
        merge.free();
        return;
    }
    encodeEndWithScale(baseScale);
    qCInfo(lcExport).nospace() << "export took "
                               << std::chrono::duration<double>(std::chrono::steady_clock::now() - m_loopSetUpTime).count()
                               << " s for " << loop->written.load() << " steps";
    merge.free();
}

bool QVExport::writeAudioTail(AudioMerge& merge, float progressBase)
{
    const double remaining = m_exportDuration - merge.location();
    const double blocks = std::max(1.0, std::trunc(remaining / export_driver::kAudioTailStep));
    std::int64_t index = 0;
    while (m_exportDuration > merge.location()) {
        if (m_isCancel.load() || m_completed.load())
            return false;
        const float progress =
            std::min(1.0f, progressBase + float(double(index) * export_driver::kAudioTailShare / blocks));
        if (progress - m_previousProgress > export_driver::kAudioTailReportStep) {
            const float remainingSeconds = remainingTimeWithProgress(progress);
            if (m_progressHandler && !m_isCancel.load())
                m_progressHandler(progress, remainingSeconds);
            m_previousProgress = progress;
        }
        const double before = merge.location();
        if (!writeNextSoundBlock(merge)) {
            // A mixer that does not move on would hold the export for ever.
            qCWarning(lcExport) << "the sound mix stopped at" << before << "s of" << m_exportDuration;
            break;
        }
        ++index;
    }
    return !m_isCancel.load() && !m_completed.load();
}

bool QVExport::writeNextSoundBlock(AudioMerge& merge)
{
    if (!m_hasNoAudioCodec)
        encodeAudio(merge);
    const double before = merge.location();
    mergeAudioData(merge);
    return merge.location() > before;
}

void QVExport::encodeEndWithScale(QSizeF baseScale)
{
    for (const QVSourcePtr& source : m_project->assetClips()) {
        if (!source)
            continue;
        SourceState& state = stateOf(source.get());
        if (!state.assetDecode)
            continue;
        const QString moviePath = state.assetDecodePath.isEmpty() ? state.assetDecode->filePath() : state.assetDecodePath;
        state.assetDecode.reset();
        QFile::remove(moviePath);
    }

    if (m_isExportGif) {
        const QImage blank = QVVideoGeneral::createContextWithSize(m_exportSize);
        while (m_gifWriter && m_currentGifFrameIndex < m_gifFrameCount && !m_gifError)
            addGifFrameWithImageRef(blank);
        std::optional<platform::Error> error = m_gifError;
        if (m_gifWriter && !error) {
            platform::Error finishError;
            if (!m_gifWriter->finish(&finishError))
                error = finishError;
        }
        m_gifWriter.reset();
        releaseSourceStates();
        deliverFinishedExport(m_videoPath, error);
        return;
    }

    finishWriter(baseScale);
    releaseSourceStates();
}

void QVExport::finishWriter(QSizeF baseScale)
{
    // The subtitle step runs on the export queue whatever thread the writer
    // finishes on; a writer's failure goes straight to the completion.
    auto afterWriter = [self = shared_from_this(), baseScale](std::optional<platform::Error> error) {
        if (error) {
            self->deliverFinishedExport(self->m_videoPath, std::move(error));
            return;
        }
        if (self->m_addsSubtitleTracks)
            self->addSubtilteWithScale(baseScale);
        else
            self->deliverFinishedExport(self->m_videoPath, std::nullopt);
    };
    if (m_assetWrite) {
        std::weak_ptr<platform::DispatchQueue> queue = m_exportQueue;
        m_assetWrite->finishedWithCompletionHandler(
            [afterWriter, queue](const std::optional<platform::Error>& error) {
                if (auto exportQueue = queue.lock(); exportQueue && !exportQueue->isCurrent())
                    exportQueue->async([afterWriter, error] { afterWriter(error); });
                else
                    afterWriter(error);
            });
        return;
    }
    if (m_videoEncode) {
        if (m_videoEncode->finish()) {
            afterWriter(std::nullopt);
        } else {
            const QString message = m_videoEncode->lastError();
            afterWriter(platform::Error::make(kWriterErrorDomain, 0, message.isEmpty() ? kUnknownErrorMessage : message));
        }
        return;
    }
    afterWriter(platform::Error::make(kWriterErrorDomain, 0, kUnknownErrorMessage));
}

void QVExport::abandonExport()
{
    if (m_frameQueue)
        m_frameQueue->sync([] {});
    if (m_videoEncode)
        m_videoEncode->cancel();
    m_videoEncode.reset();
    m_assetWrite.reset();
    m_gifWriter.reset();
    QFile::remove(m_videoPath);
    releaseSourceStates();
    releaseGPUFlag();
}

// --- Progress ---

void QVExport::doProgressWithTime(float time, float duration, float base)
{
    const float progress = duration > 0 ? std::min(time / duration, 1.0f) * base : base;
    if (!m_startDecodeTime) {
        m_startDecodeTime = std::chrono::steady_clock::now();
        if (m_progressHandler && !m_isCancel.load())
            m_progressHandler(progress, 0);
        return;
    }
    if (m_progressHandler && !m_isCancel.load())
        m_progressHandler(progress, remainingTimeWithProgress(progress));
}

// --- GIF ---

void QVExport::addGifFrameWithImageRef(const QImage& image)
{
    if (!m_gifWriter || m_currentGifFrameIndex >= m_gifFrameCount)
        return;
    ++m_currentGifFrameIndex;
    if (m_gifError)
        return;
    platform::Error error;
    if (!m_gifWriter->addFrame(image, 1.0 / double(m_exportFps), &error))
        m_gifError = error;
}

// --- Cancel ---

void QVExport::cancel()
{
    m_isCancel = true;
    releaseGPUFlag();
    fail(platform::Error::make(kStopErrorDomain, 0, kStopErrorMessage));
}

} // namespace engine
