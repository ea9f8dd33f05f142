#include "engine/export/ExportComposition.h"

#include "engine/annotation/QVSourceAnimationContentView.h"
#include "engine/decode/QVPlayerItem.h"
#include "engine/export/ExportClipReader.h"
#include "engine/export/ExportFrameComposer.h"
#include "engine/export/ExportOverlays.h"
#include "engine/export/ExportSettings.h"
#include "engine/export/ExportSoundMix.h"
#include "engine/export/ExportSourceStates.h"
#include "engine/export/ExportSourceTimes.h"
#include "engine/export/ExportSubtitles.h"
#include "engine/model/QVImageSource.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVTrackItem.h"
#include "engine/model/QVVideoGeneral.h"

namespace engine {

namespace export_composition {

// A stopped clip keeps its decoder this long (in frame periods) after its
// end before a muted one lets it go, so a clip that ends between two steps
// is never released while the step that still shows it runs.
constexpr float kReleaseAfterFramePeriods = 1.5f;

// A filter track that covers the time keeps the track's entry free, so the
// track render lays the filter over the tracks below instead of a blank.
bool filterCoversTime(const QVProject& project, std::int64_t trackIndex, float time)
{
    for (const QVSourcePtr& source : project.fetchSourcesAtTrackIndex(trackIndex)) {
        if (source->sourceType() == QVSource::FilterSource && source->startTime() <= time &&
            time < source->endTime())
            return true;
    }
    return false;
}

} // namespace export_composition

ExportComposition::ExportComposition(std::shared_ptr<const ExportSettings> settings, ExportSourceStates& states,
                                     ExportSoundMix& soundMix, ExportFrameComposer* composer,
                                     ExportSubtitles* subtitles)
    : m_settings(std::move(settings))
    , m_states(states)
    , m_soundMix(soundMix)
    , m_composer(composer)
    , m_subtitles(subtitles)
{
}

void ExportComposition::composeStep(float time, QSizeF baseScale)
{
    if (m_composer)
        m_composer->beginStep(time);
    m_isNoneTracks = true;
    doExportTrackWithTime(time, baseScale);
    interceptAnnotationAndDrawWithTime(time, baseScale);
}

void ExportComposition::doExportTrackWithTime(float time, QSizeF baseScale)
{
    namespace et = export_times;
    const ExportSettings& settings = *m_settings;
    const QVProject* project = settings.project.get();
    if (!project)
        return;
    const double rangeStart = settings.rangeStart;
    const auto trackCount = std::int64_t(project->tracks().size());
    for (std::int64_t trackIndex = 0; trackIndex < trackCount; ++trackIndex) {
        const QVTrackItemPtr track = project->trackAtIndex(trackIndex);
        const QVProject::SourceList clips =
            track && track->isVisible() ? project->fetchClipSourcesAtTrackIndex(trackIndex) : QVProject::SourceList();
        bool drewClip = false;
        for (qsizetype position = 0; position < clips.size(); ++position) {
            const QVSourcePtr& source = clips[position];
            if (!(rangeStart < source->endTime()) || source->hidden())
                continue;
            if (!et::isShownAt(*source, rangeStart, time)) {
                tidyInactiveSource(source, time);
                continue;
            }
            if (m_composer)
                m_composer->setNeighbours(trackIndex, position > 0 ? clips[position - 1] : nullptr,
                                          position + 1 < clips.size() ? clips[position + 1] : nullptr);
            const et::SourceTimes times = et::sourceTimesAt(*source, rangeStart, time);
            drewClip = true;
            if (m_composer && !hasDrawableContent(source)) {
                m_composer->drawClip(source, {}, baseScale, float(times.localTime));
                continue;
            }
            if (m_subtitles && m_composer)
                m_subtitles->drawSubtitleAccordingToTime(float(times.localTime), source);
            drawClipSource(source, time, baseScale);
        }
        if (drewClip) {
            m_isNoneTracks = false;
            continue;
        }
        if (!m_composer || export_composition::filterCoversTime(*project, trackIndex, time))
            continue;
        m_composer->drawEmptyTrack(trackIndex);
    }
}

void ExportComposition::tidyInactiveSource(const QVSourcePtr& source, float time)
{
    namespace et = export_times;
    const double sinceEnd = time - (source->endTime() - m_settings->rangeStart);
    ExportSourceState& state = m_states.stateOf(source.get());
    if (sinceEnd >= export_composition::kReleaseAfterFramePeriods / m_settings->fps) {
        // A heard source keeps its decoder: the sound mix drains it.
        if (et::isMuted(*source))
            state.exportObj = std::monostate();
        return;
    }
    if (source->sourceType() != QVSource::VideoSource || !et::isRewound(*source) || !source->hasPlayerItem())
        return;
    if (const auto* item = std::get_if<std::shared_ptr<QVPlayerItem>>(&state.exportObj); item && *item)
        (*item)->stopReverse();
}

bool ExportComposition::hasDrawableContent(const QVSourcePtr& source)
{
    if (!QVVideoGeneral::isNormalRect(source->baseFrame()))
        return false;
    switch (source->sourceType()) {
    case QVSource::VideoSource:
        return bool(source->playerItem());
    case QVSource::ImageSource: {
        auto* image = dynamic_cast<QVImageSource*>(source.get());
        return image && !image->image().isNull();
    }
    default:
        return true;
    }
}

void ExportComposition::drawClipSource(const QVSourcePtr& source, float time, QSizeF scale)
{
    namespace et = export_times;
    const ExportSettings& settings = *m_settings;
    const et::SourceTimes times = et::sourceTimesAt(*source, settings.rangeStart, time);
    const float localTime = float(times.offset + times.clipTime);
    const std::int32_t kind = source->sourceType();
    if (kind == QVSource::ImageSource) {
        if (!m_composer)
            return;
        auto* image = dynamic_cast<QVImageSource*>(source.get());
        m_composer->drawClip(source, image ? ExportFrameComposer::ClipContent(image->image())
                                           : ExportFrameComposer::ClipContent(),
                             scale, localTime);
        return;
    }
    if (kind != QVSource::VideoSource)
        return;

    ExportSourceState& state = m_states.stateOf(source.get());
    const bool madeReader = ExportClipReader::ensureOpen(state, source, settings);
    if (m_composer && ExportClipReader::hasReader(state.exportObj)) {
        if (const QVFramePtr frame =
                ExportClipReader::frameAt(state.exportObj, source, settings.rangeStart, float(times.clipTime)))
            m_composer->drawClip(source, ExportFrameComposer::ClipContent(frame), scale, localTime);
    }
    m_soundMix.mixClipSound(source, madeReader);
}

void ExportComposition::interceptAnnotationAndDrawWithTime(float time, QSizeF baseScale)
{
    QVProject* project = m_settings->project.get();
    if (!project)
        return;
    const double projectTime = m_settings->rangeStart + time;
    for (const QVSourcePtr& source : project->fetchAnnotationsAtTime(projectTime)) {
        if (!source || source->hidden())
            continue;
        const QVTrackItemPtr track = project->trackAtIndex(source->trackIndex());
        if (track && !track->isVisible())
            continue;
        const std::int32_t kind = source->sourceType();
        if (kind == QVSource::ImageSource || kind == QVSource::TextSource) {
            if (m_composer && QVVideoGeneral::isNormalRect(source->baseFrame()))
                drawAnnotationWithSource(source, float(projectTime - source->startTime()), baseScale);
        } else if (kind == QVSource::AudioSource) {
            const bool muted = (source->parameter() && source->parameter()->isMute()) || m_settings->gif ||
                               (track && track->isMute());
            if (!muted)
                m_soundMix.readAnnotationAudio(source);
        }
    }
}

void ExportComposition::drawAnnotationWithSource(const QVSourcePtr& source, float localTime, QSizeF scale)
{
    ExportSourceState& state = m_states.stateOf(source.get());
    if (!state.animationView) {
        auto view = std::make_shared<QVSourceAnimationContentView>(source->baseFrame());
        // Drawn here, on the export's queue: the main thread may be busy
        // waiting for the export and must never be waited for.
        view->setDrawsOnCallingThread(true);
        view->setSource(source);
        state.animationView = std::move(view);
    }
    state.animationView->updateWithTime(localTime);
    const QImage image = ExportOverlays::screenshot(*state.animationView);
    if (!image.isNull())
        m_composer->drawOverlay(image, source, localTime, scale);
}

} // namespace engine
