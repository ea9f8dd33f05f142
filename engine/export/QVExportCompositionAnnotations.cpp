#include "engine/export/QVExport.h"
#include "engine/export/QVExportCompositionSources.h"

#include "engine/annotation/QVSourceAnimationContentView.h"
#include "engine/annotation/SourceAnimationCatalogue.h"
#include "engine/decode/AudioMerge.h"
#include "engine/decode/QVAssetDecode.h"
#include "engine/decode/QVPlayerItem.h"
#include "engine/metal/MetalImageConversions.h"
#include "engine/metal/QVCanvas.h"
#include "engine/model/KeyValuesModel.h"
#include "engine/model/QVAudioSource.h"
#include "engine/model/QVImageSource.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVVideoGeneral.h"
#include "engine/model/QVVideoSource.h"
#include "engine/render/QVClipMapping.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace engine {

namespace export_annotations {

// Sound is read this far ahead each step, so the mixer never runs dry
// between two pictures.
constexpr float kAudioReadAhead = 0.2f;

// A snapshot already carries the key-frame opacity (its view fades itself,
// as it does over the editor's canvas), so it is laid on unfaded: fading it
// again would square the opacity.
constexpr float kSnapshotAlpha = 1.0f;

struct KeyFrameLook
{
    double rotation = 0;
    // The pivot of the turn as parts of the source's frame from its origin
    // (bottom left): the key-frame anchor is kept in project pixels, and the
    // editor turns an overlay about it.
    QPointF pivot;
    std::int64_t mirrorType = 0;
};

KeyFrameLook lookAt(const QVSourcePtr& source, float localTime)
{
    KeyFrameLook look;
    look.rotation = KeyValuesModel::fetchKeyValue(source, QVKeyFramesParameter::Rotate, localTime);
    const QPointF anchor = KeyValuesModel::fetchKeyValuePoint(source, QVKeyFramesParameter::Anchor, localTime);
    const QSizeF frame = source->baseFrame().size();
    if (frame.width() > 0 && frame.height() > 0)
        look.pivot = QPointF(anchor.x() / frame.width(), anchor.y() / frame.height());
    if (source->parameter() && source->parameter()->renderParameter())
        look.mirrorType = source->parameter()->renderParameter()->mirrorType();
    return look;
}

} // namespace export_annotations

QRectF QVExport::widenedTextRect(const QRectF& rect, std::int64_t animationType, std::int64_t cycleType)
{
    const bool turns = animationType == QVAnimation::Cycle &&
                       (cycleType == CycleTypePositiveRotateZ || cycleType == CycleTypeReverseRotateZ);
    if (!turns)
        return rect;
    const double w = rect.width();
    const double h = rect.height();
    const double d = std::abs(w - h) / 2;
    if (w > h)
        return {rect.x() - 10, rect.y() - std::max(d, 10.0), w + 20, h + std::max(d, 10.0) + std::max(d, 20.0)};
    return {rect.x() - std::max(d, 20.0), rect.y() - 10, w + std::max(d, 20.0) + std::max(d, 10.0), h + 20};
}

void QVExport::interceptAnnotationAndDrawWithTime(float time, QSizeF baseScale, AudioMerge& merge)
{
    if (!m_project)
        return;
    const double projectTime = m_exportRangeStart + time;
    for (const QVSourcePtr& source : m_project->fetchAnnotationsAtTime(projectTime)) {
        if (!source || source->hidden())
            continue;
        const QVTrackItemPtr track = m_project->trackAtIndex(source->trackIndex());
        if (track && !track->isVisible())
            continue;
        const std::int32_t kind = source->sourceType();
        if (kind == QVSource::ImageSource || kind == QVSource::TextSource) {
            if (!m_isOnlyAudio && QVVideoGeneral::isNormalRect(source->baseFrame()))
                drawAnnotationWithSource(source, float(projectTime - source->startTime()), baseScale,
                                         bool(m_canvas));
        } else if (kind == QVSource::AudioSource) {
            const bool muted = (source->parameter() && source->parameter()->isMute()) || m_isExportGif ||
                               (track && track->isMute());
            if (!muted)
                readAnnotationAudio(source, merge);
        }
    }
}

void QVExport::readAnnotationAudio(const QVSourcePtr& source, AudioMerge& merge)
{
    namespace ea = export_annotations;
    SourceState& state = stateOf(source.get());
    // Made once: a reader the sound mix let go after the end is not opened
    // again from the start.
    if (!state.madeAudioReader) {
        const double offset = export_composition::sourceTimesAt(*source, m_exportRangeStart, 0).offset;
        const float skip = float(offset * export_composition::speedOf(*source));
        const float start = float(source->trimLocation()) + skip;
        const float end = float(source->trimLocation()) + export_composition::mediaDurationOf(*source);
        const QVKeyFramesPointList speeds = export_composition::speedListOf(*source);
        if (std::shared_ptr<QVAssetDecode> decoder =
                QVAssetDecode::initWithFilePath(source->filePath(), m_decodeSampleRate, m_audioFrameLength)) {
            decoder->setSeekTime(start);
            decoder->setAudioLastPosition(end);
            decoder->setSpeeds(speeds);
            decoder->start();
            state.exportObj = decoder;
        } else if (auto item = QVPlayerItem::create(source->filePath(), m_decodeSampleRate, m_audioFrameLength)) {
            item->setTrimTime(float(source->trimLocation()));
            item->setSpeeds(speeds);
            item->syncSeekToTime(skip);
            item->setStopDecodeFrameTime(end);
            state.exportObj = item;
        }
        state.madeAudioReader = !std::holds_alternative<std::monostate>(state.exportObj);
    }
    // A sound that cannot be read yet still gets one track, not one per try.
    if (!state.hasMixerTrack) {
        source->setTrackId(merge.newTrackIdWithSource(source));
        state.hasMixerTrack = true;
    }
    QList<QVAudioFramePtr> frames;
    if (const auto* asset = std::get_if<std::shared_ptr<QVAssetDecode>>(&state.exportObj); asset && *asset) {
        if (!(*asset)->isStopDecode())
            frames = (*asset)->readNextAudioWithMaxTime(ea::kAudioReadAhead);
    } else if (const auto* item = std::get_if<std::shared_ptr<QVPlayerItem>>(&state.exportObj); item && *item) {
        if (!(*item)->isStopDecode())
            frames = (*item)->readNextAudioWithMaxTime(ea::kAudioReadAhead);
    }
    if (frames.isEmpty())
        return;
    processAudioVolume(frames, source);
    merge.addAudioDatas(frames, source->trackId());
}

void QVExport::drawAnnotationWithSource(const QVSourcePtr& source, float localTime, QSizeF scale, bool onCanvas)
{
    if (!source)
        return;
    const std::int32_t kind = source->sourceType();
    if (kind != QVSource::ImageSource && kind != QVSource::TextSource)
        return;
    SourceState& state = stateOf(source.get());
    if (!state.animationView) {
        auto view = std::make_shared<QVSourceAnimationContentView>(source->baseFrame());
        // Drawn here, on the export's queue: the main thread may be busy
        // waiting for the export and must never be waited for.
        view->setDrawsOnCallingThread(true);
        view->setSource(source);
        state.animationView = std::move(view);
    }
    state.animationView->updateWithTime(localTime);
    const QImage image = state.animationView->screenshot();
    if (image.isNull())
        return;
    if (onCanvas && m_canvas) {
        if (kind == QVSource::ImageSource)
            drawImageOnCanvas(image, source, localTime, scale);
        else
            drawTextImageOnCanvas(image, source, localTime, scale);
        return;
    }
    drawImageInContext(image, source, localTime, scale);
}

void QVExport::drawImageOnCanvas(const QImage& image, const QVSourcePtr& source, float localTime, QSizeF scale)
{
    namespace ea = export_annotations;
    if (!m_canvas || !source)
        return;
    const platform::metal::TexturePtr picture = texture(image);
    if (!picture)
        return;
    const ea::KeyFrameLook look = ea::lookAt(source, localTime);
    if (source->isClipSource()) {
        m_canvas->drawWithTexture(picture, QPointF(0, 0), QRectF(QPointF(0, 0), m_exportSize), 0, ea::kSnapshotAlpha,
                                  look.mirrorType, false);
        return;
    }
    const QRectF frame =
        QVVideoGeneral::rect(KeyValuesModel::fetchBeforeRotatePointWithSource(source, localTime, true), scale);
    const auto* still = dynamic_cast<const QVImageSource*>(source.get());
    m_canvas->drawWithTexture(picture, look.pivot, frame, float(look.rotation),
                              ea::kSnapshotAlpha, look.mirrorType, still && still->isFillMode());
}

void QVExport::drawTextImageOnCanvas(const QImage& image, const QVSourcePtr& source, float localTime, QSizeF scale)
{
    namespace ea = export_annotations;
    if (!m_canvas || !source)
        return;
    const platform::metal::TexturePtr picture = texture(image);
    if (!picture)
        return;
    const ea::KeyFrameLook look = ea::lookAt(source, localTime);
    QRectF frame =
        QVVideoGeneral::rect(KeyValuesModel::fetchBeforeRotatePointWithSource(source, localTime, false), scale);
    if (const auto& animation = source->animation())
        frame = widenedTextRect(frame, animation->animationType(), animation->animationTypeCycleType());
    m_canvas->drawWithTexture(picture, look.pivot, frame, float(look.rotation), ea::kSnapshotAlpha,
                              look.mirrorType, false);
}

void QVExport::drawImageInContext(const QImage& image, const QVSourcePtr& source, float localTime, QSizeF scale)
{
    namespace ea = export_annotations;
    if (m_annotationContext.isNull() || !source || image.isNull())
        return;
    const ea::KeyFrameLook look = ea::lookAt(source, localTime);
    const double width = m_exportSize.width();
    const double height = m_exportSize.height();
    QPainter painter(&m_annotationContext);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (source->isClipSource()) {
        painter.drawImage(QRectF(0, 0, width, height), image);
        return;
    }
    if (!m_clipMapping)
        m_clipMapping = std::make_shared<QVClipMapping>();
    const QRectF parts = m_clipMapping->mappingRectWithSource(source, scale, m_exportSize, localTime);
    // The mapping counts y upward from the bottom; the context's rows run
    // downward, so the rectangle and its pivot flip, and a turn the other way
    // round looks the same.
    const QRectF rect(parts.x() * width, height - (parts.y() + parts.height()) * height, parts.width() * width,
                      parts.height() * height);
    const QPointF pivot(rect.left() + look.pivot.x() * rect.width(), rect.bottom() - look.pivot.y() * rect.height());
    painter.translate(pivot);
    painter.rotate(-look.rotation);
    painter.translate(rect.topLeft() - pivot);
    const bool horizontal = look.mirrorType & QVRenderParameter::HorizontalMirror;
    const bool vertical = look.mirrorType & QVRenderParameter::VerticalMirror;
    if (horizontal || vertical) {
        painter.translate(horizontal ? rect.width() : 0, vertical ? rect.height() : 0);
        painter.scale(horizontal ? -1 : 1, vertical ? -1 : 1);
    }
    painter.drawImage(QRectF(0, 0, rect.width(), rect.height()), image);
}

} // namespace engine
