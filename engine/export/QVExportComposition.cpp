#include "engine/export/QVExport.h"

#include "engine/decode/AudioMerge.h"
#include "engine/decode/QVAssetDecode.h"
#include "engine/decode/QVAVPlayer.h"
#include "engine/decode/QVPlayerItem.h"
#include "engine/export/QVExportCompositionSources.h"
#include "engine/export/QVExportTrack.h"
#include "engine/metal/QVCanvas.h"
#include "engine/metal/QVMetalImageTrackMixFilter.h"
#include "engine/model/QVImageSource.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVVideoGeneral.h"
#include "engine/model/QVVideoSource.h"
#include "engine/export/QVExportFilter.h"
#include "engine/render/QVFilterManager.h"
#include "engine/render/RenderCallBackObject.h"

#include <QPainter>

#include <cmath>

namespace engine {

namespace export_composition {

// A stopped clip keeps its decoder this long (in frame periods) after its
// end before a muted one lets it go, so a clip that ends between two steps
// is never released while the step that still shows it runs.
constexpr float kReleaseAfterFramePeriods = 1.5f;
// What a track without a clip at the step hands the compute-path track
// render: a transparent node, whose size the merge does not use.
constexpr double kEmptyNodeSide = 100;

bool hasReader(const QVExport::SourceState::Reader& reader)
{
    return !std::holds_alternative<std::monostate>(reader);
}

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

void QVExport::clearMixContext()
{
    if (QVVideoGeneral::isSupportMetal()) {
        if (m_canvas)
            m_canvas->clear();
        if (m_finalMix)
            m_finalMix->clearAllTextures();
        return;
    }
    if (!m_annotationContext.isNull())
        m_annotationContext.fill(Qt::transparent);
    if (m_mixContext.isNull())
        return;
    const QColor background = m_project ? m_project->backgroundColor() : QColor();
    m_mixContext.fill(background.isValid() && background.alpha() > 0 ? background : QColor(Qt::black));
}

void QVExport::doExportTrackWithTime(float time, QSizeF baseScale, AudioMerge& merge)
{
    namespace ec = export_composition;
    if (!m_project)
        return;
    const double rangeStart = m_exportRangeStart;
    const auto trackCount = std::int64_t(m_project->tracks().size());
    for (std::int64_t trackIndex = 0; trackIndex < trackCount; ++trackIndex) {
        m_sourceSubtitles.clear();
        const QVTrackItemPtr track = m_project->trackAtIndex(trackIndex);
        const QVProject::SourceList clips = track && track->isVisible()
                                                ? m_project->fetchClipSourcesAtTrackIndex(trackIndex)
                                                : QVProject::SourceList();
        bool drewClip = false;
        for (qsizetype position = 0; position < clips.size(); ++position) {
            const QVSourcePtr& source = clips[position];
            if (!(rangeStart < source->endTime()) || source->hidden())
                continue;
            if (!ec::isShownAt(*source, rangeStart, time)) {
                tidyInactiveSource(source, time);
                continue;
            }
            if (std::size_t(trackIndex) < m_exportTracks.size() && m_exportTracks[std::size_t(trackIndex)]) {
                // Kept past the clip's end: a blend reads its neighbours.
                QVExportTrack& exportTrack = *m_exportTracks[std::size_t(trackIndex)];
                if (position > 0)
                    exportTrack.setPreviousSource(clips[position - 1]);
                if (position + 1 < clips.size())
                    exportTrack.setNextSource(clips[position + 1]);
            }
            if (!m_isOnlyAudio && !hasDrawableContent(source)) {
                drawEmptyTextureWithSource(source, baseScale);
                drewClip = true;
                continue;
            }
            const ec::SourceTimes times = ec::sourceTimesAt(*source, rangeStart, time);
            drawSubtitleAccordingToTime(float(times.localTime), source);
            drewClip = true;
            drawClipSource(source, float(times.clipTime), baseScale, merge);
        }
        if (drewClip) {
            m_isNoneTracks = false;
            continue;
        }
        if (m_isOnlyAudio || ec::filterCoversTime(*m_project, trackIndex, time))
            continue;
        storeEmptyTrackOutput(trackIndex);
    }
}

void QVExport::tidyInactiveSource(const QVSourcePtr& source, float time)
{
    namespace ec = export_composition;
    const double sinceEnd = time - (source->endTime() - m_exportRangeStart);
    SourceState& state = stateOf(source.get());
    if (sinceEnd >= ec::kReleaseAfterFramePeriods / m_exportFps) {
        // A heard source keeps its decoder: the sound mix drains it.
        if (ec::isMuted(*source))
            state.exportObj = std::monostate();
        return;
    }
    if (source->sourceType() != QVSource::VideoSource || !ec::isRewound(*source) || !source->hasPlayerItem())
        return;
    if (const auto* item = std::get_if<std::shared_ptr<QVPlayerItem>>(&state.exportObj); item && *item)
        (*item)->stopReverse();
}

bool QVExport::hasDrawableContent(const QVSourcePtr& source)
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

void QVExport::storeEmptyTrackOutput(std::int64_t trackIndex)
{
    namespace ec = export_composition;
    if (QVVideoGeneral::isSupportMetal()) {
        auto node = QVMetalImageOutput::make<QVMetalImageOutput>();
        if (!node)
            return;
        node->updateOutputSize(QSizeF(ec::kEmptyNodeSide, ec::kEmptyNodeSide));
        std::lock_guard lock(m_trackOutputsMutex);
        m_trackOutputs[trackIndex] = QVMetalImageOutputPtr(std::move(node));
        return;
    }
    RenderCallBackObjectPtr record =
        QVExportFilter::blankImageWithSource(QVSource::create(), m_exportSize, m_glContext);
    if (!record)
        return;
    record->setOrbit(trackIndex);
    std::lock_guard lock(m_trackOutputsMutex);
    m_trackOutputs[trackIndex] = record->lastOutput();
    m_trackRecords[trackIndex] = std::move(record);
}

void QVExport::drawClipSource(const QVSourcePtr& source, float clipTime, QSizeF scale, AudioMerge& merge)
{
    namespace ec = export_composition;
    if (!source)
        return;
    const bool madeDecoder = drawClipSourceMakingDecoder(source, clipTime, scale);
    if (source->sourceType() != QVSource::VideoSource)
        return;
    mixClipSound(source, madeDecoder, merge);
}

void QVExport::mixClipSound(const QVSourcePtr& source, bool madeReader, AudioMerge& merge)
{
    namespace ec = export_composition;
    SourceState& state = stateOf(source.get());
    // One mixer track per source and export: a clip whose decoder cannot be
    // made tries again every step, but must not pile up silent tracks.
    if (!state.hasMixerTrack) {
        source->setTrackId(merge.newTrackIdWithSource(source));
        state.hasMixerTrack = true;
    }
    if (madeReader && !ec::isMuted(*source) && !ec::isRewound(*source) && !m_isExportGif &&
        !m_mergeSourceAry.contains(source))
        m_mergeSourceAry.append(source);
}

bool QVExport::makeClipReader(const QVSourcePtr& source)
{
    SourceState& state = stateOf(source.get());
    if (export_composition::hasReader(state.exportObj))
        return false;
    state.exportObj = decodeToolWithSource(source);
    return export_composition::hasReader(state.exportObj);
}

bool QVExport::drawClipSourceMakingDecoder(const QVSourcePtr& source, float clipTime, QSizeF scale)
{
    namespace ec = export_composition;
    if (!source)
        return false;
    const ec::SourceTimes times = ec::sourceTimesAt(*source, m_exportRangeStart, m_currentTime);
    const std::int32_t kind = source->sourceType();
    if (kind == QVSource::ImageSource) {
        if (m_isOnlyAudio)
            return false;
        auto* image = dynamic_cast<QVImageSource*>(source.get());
        if (!m_trackFilters.empty())
            drawOnTrackFilter(source, image ? ClipContent(image->image()) : ClipContent(),
                              scale);
        else
            openGLProcessClipSource(source, nullptr, scale, float(times.offset + clipTime));
        return false;
    }
    if (kind != QVSource::VideoSource)
        return false;

    const bool madeDecoder = makeClipReader(source);
    SourceState& state = stateOf(source.get());
    if (m_isOnlyAudio || (!madeDecoder && !ec::hasReader(state.exportObj)))
        return madeDecoder;
    const QVFramePtr frame = decodeFrame(state.exportObj, source, clipTime);
    if (!frame)
        return madeDecoder;
    if (!m_trackFilters.empty()) {
        drawOnTrackFilter(source, ClipContent(frame), scale);
        return madeDecoder;
    }
    // The OpenGL clip drawing keeps the blend's tail frame and lets the
    // clip's first frame go.
    openGLProcessClipSource(source, frame, scale, float(times.offset + clipTime));
    return madeDecoder;
}

void QVExport::drawOnTrackFilter(const QVSourcePtr& source, const ClipContent& content, QSizeF scale)
{
    const auto trackIndex = source->trackIndex();
    if (trackIndex < 0 || std::size_t(trackIndex) >= m_trackFilters.size() || !m_trackFilters[std::size_t(trackIndex)])
        return;
    std::weak_ptr<QVExport> weakSelf = weak_from_this();
    const auto storeNode = [weakSelf, trackIndex](const QVMetalImageOutputPtr& node) {
        const auto self = weakSelf.lock();
        if (!self || !node)
            return;
        std::lock_guard lock(self->m_trackOutputsMutex);
        self->m_trackOutputs[trackIndex] = node;
    };
    m_trackFilters[std::size_t(trackIndex)]->filterWithSource(source, content, m_exportSize, scale,
                                                              float(m_exportRangeStart + m_currentTime), false,
                                                              storeNode, {});
}

void QVExport::drawEmptyTextureWithSource(const QVSourcePtr& source, QSizeF scale)
{
    if (!source)
        return;
    if (!m_trackFilters.empty()) {
        drawOnTrackFilter(source, ClipContent(), scale);
        return;
    }
    openGLProcessClipSource(source, nullptr, scale,
                            float(m_exportRangeStart + m_currentTime - source->startTime()));
}

QVExport::SourceState::Reader QVExport::decodeToolWithSource(const QVSourcePtr& source)
{
    namespace ec = export_composition;
    if (!source || source->filePath().isEmpty())
        return {};
    const QSizeF frameSize = source->frameWithContainerSize(m_exportSize.width(), m_exportSize.height()).size();
    const float seek = ec::readStartOf(*source, m_exportRangeStart);
    const float end = float(source->trimLocation() + ec::mediaDurationOf(*source));
    const QVKeyFramesPointList speeds = ec::speedListOf(*source);
    const QString path = source->filePath();

    if (ec::isRewound(*source)) {
        if (auto player = QVAVPlayer::create(path)) {
            player->setOutputSize(frameSize);
            return player;
        }
        auto item = QVPlayerItem::create(path, m_decodeSampleRate, m_audioFrameLength);
        if (!item)
            return {};
        item->setIsOnlyDecode(true);
        item->setTrimTime(float(source->trimLocation()));
        item->setPlayFPS(m_exportFps);
        item->setOutputSize(frameSize);
        item->setDuration(float(source->duration()));
        item->beginReverse();
        return item;
    }

    if (std::shared_ptr<QVAssetDecode> decoder =
            QVAssetDecode::initWithFilePath(path, source->originalSize(), m_decodeSampleRate, m_audioFrameLength)) {
        decoder->setOutoutFPS(m_exportFps);
        decoder->setSeekTime(seek);
        decoder->setSpeeds(speeds);
        decoder->setAudioLastPosition(end);
        decoder->start();
        return decoder;
    }
    auto item = QVPlayerItem::create(path, m_decodeSampleRate, m_audioFrameLength);
    if (!item)
        return {};
    item->setIsOnlyDecode(true);
    item->setTrimTime(seek);
    item->setPlayFPS(m_exportFps);
    item->setSpeeds(speeds);
    item->setOutputSize(frameSize);
    item->setStopDecodeFrameTime(end);
    item->syncSeekToTime(0);
    return item;
}

QVFramePtr QVExport::decodeFrame(const SourceState::Reader& decoder, const QVSourcePtr& source, float clipTime)
{
    namespace ec = export_composition;
    if (!source)
        return {};
    const double offset = ec::sourceTimesAt(*source, m_exportRangeStart, 0).offset;
    if (const auto* asset = std::get_if<std::shared_ptr<QVAssetDecode>>(&decoder); asset && *asset) {
        (*asset)->setCurrentTime(clipTime);
        bool finished = false;
        return (*asset)->readNextVideoDataAndIsFinished(&finished);
    }
    if (const auto* player = std::get_if<std::shared_ptr<QVAVPlayer>>(&decoder); player && *player) {
        // Backwards from the end of the trimmed media.
        return (*player)->fetchImageFrameAtTime(source->trimLocation() + source->duration() - clipTime - offset);
    }
    if (const auto* item = std::get_if<std::shared_ptr<QVPlayerItem>>(&decoder); item && *item) {
        if (ec::isRewound(*source))
            return (*item)->reverseFrameAtTime(float(offset + clipTime));
        return (*item)->readNextYUVImageAtEncodeFrameTime(clipTime);
    }
    return {};
}

} // namespace engine
