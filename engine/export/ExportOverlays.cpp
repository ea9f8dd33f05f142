#include "engine/export/ExportOverlays.h"

#include "engine/annotation/QVSourceAnimationContentView.h"
#include "engine/annotation/SourceAnimationCatalogue.h"
#include "engine/metal/MetalImageConversions.h"
#include "engine/metal/QVCanvas.h"
#include "engine/metal/QVMetalImageOutput.h"
#include "engine/metal/QVMetalImageTrackMixFilter.h"
#include "engine/model/KeyValuesModel.h"
#include "engine/model/QVImageSource.h"
#include "engine/model/QVVideoGeneral.h"
#include "engine/render/QVClipMapping.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace engine {

namespace export_annotations {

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

QImage ExportOverlays::screenshot(QVSourceAnimationContentView& view)
{
    return view.screenshot();
}

void ExportOverlays::DoAnnotationOutput(QVCanvas& canvas, QVMetalImageOutput* node,
                                        QVMetalImageTrackMixFilter& mixer, QSizeF exportSize)
{
    // Waits for the GPU: the canvas is whole before the mixer samples it.
    canvas.commit();
    const platform::metal::TexturePtr layer = canvas.outputTexture();
    if (node) {
        node->setOutputSize(exportSize);
        node->setInputTexture(layer, 0, nullptr);
    }
    // The mixer takes the canvas texture itself at its upper slot: a copy
    // through the node would cost a pass a step for the same picture.
    if (layer)
        mixer.setInputTexture(layer, 1, node);
    else
        mixer.clearTextureAtIndex(1);
}

QRectF ExportOverlays::widenedTextRect(const QRectF& rect, std::int64_t animationType, std::int64_t cycleType)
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

void ExportOverlays::drawOnCanvas(QVCanvas& canvas, const QImage& image, const QVSourcePtr& source, float localTime,
                                  QSizeF scale, QSizeF exportSize)
{
    namespace ea = export_annotations;
    if (!source)
        return;
    const platform::metal::TexturePtr picture = texture(image);
    if (!picture)
        return;
    const ea::KeyFrameLook look = ea::lookAt(source, localTime);
    if (source->sourceType() == QVSource::TextSource) {
        QRectF frame = QVVideoGeneral::rect(KeyValuesModel::fetchBeforeRotatePointWithSource(source, localTime, false),
                                            scale);
        if (const auto& animation = source->animation())
            frame = widenedTextRect(frame, animation->animationType(), animation->animationTypeCycleType());
        canvas.drawWithTexture(picture, look.pivot, frame, float(look.rotation), ea::kSnapshotAlpha,
                               look.mirrorType, false);
        return;
    }
    if (source->isClipSource()) {
        canvas.drawWithTexture(picture, QPointF(0, 0), QRectF(QPointF(0, 0), exportSize), 0, ea::kSnapshotAlpha,
                               look.mirrorType, false);
        return;
    }
    const QRectF frame =
        QVVideoGeneral::rect(KeyValuesModel::fetchBeforeRotatePointWithSource(source, localTime, true), scale);
    const auto* still = dynamic_cast<const QVImageSource*>(source.get());
    canvas.drawWithTexture(picture, look.pivot, frame, float(look.rotation), ea::kSnapshotAlpha, look.mirrorType,
                           still && still->isFillMode());
}

void ExportOverlays::drawInContext(QImage& context, QVClipMapping& mapping, const QImage& image,
                                   const QVSourcePtr& source, float localTime, QSizeF scale, QSizeF exportSize)
{
    namespace ea = export_annotations;
    if (context.isNull() || !source || image.isNull())
        return;
    const ea::KeyFrameLook look = ea::lookAt(source, localTime);
    const double width = exportSize.width();
    const double height = exportSize.height();
    QPainter painter(&context);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (source->isClipSource()) {
        painter.drawImage(QRectF(0, 0, width, height), image);
        return;
    }
    const QRectF parts = mapping.mappingRectWithSource(source, scale, exportSize, localTime);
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
