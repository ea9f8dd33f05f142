#pragma once

#include "engine/model/QVSource.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>

#include <cstdint>

namespace engine {

class QVCanvas;
class QVClipMapping;
class QVMetalImageOutput;
class QVMetalImageTrackMixFilter;
class QVSourceAnimationContentView;

// The overlays of an export picture: each overlay's snapshot, where it goes
// (placed, turned and mirrored by its key frames, on the compute path's
// canvas or in the OpenGL path's overlay layer), and the compute path's
// canvas laid over the tracks. A snapshot already carries its key-frame
// opacity.
class ExportOverlays
{
public:
    // The overlay's picture as its view shows it now: the view's snapshot of
    // its bounds (blurred while its animation blurs it), one pixel a point,
    // so the size of the view's frame (sides rounded up). Runs where the view
    // draws (see QVSourceAnimationContentView).
    static QImage screenshot(QVSourceAnimationContentView& view);
    // An image or text overlay on the canvas of `exportSize`.
    static void drawOnCanvas(QVCanvas& canvas, const QImage& image, const QVSourcePtr& source, float localTime,
                             QSizeF scale, QSizeF exportSize);
    // The same in a bitmap context whose rows run top-down.
    static void drawInContext(QImage& context, QVClipMapping& mapping, const QImage& image,
                              const QVSourcePtr& source, float localTime, QSizeF scale, QSizeF exportSize);
    // The overlay canvas of a step laid over the tracks: waits until the GPU
    // has drawn the canvas, then gives its texture to `mixer` as the upper
    // layer (slot 1), with `node` (sized to `exportSize`, the canvas texture
    // as its input) as the layer's sender; a canvas without a texture leaves
    // the upper layer empty, so no earlier step's overlays show.
    static void DoAnnotationOutput(QVCanvas& canvas, QVMetalImageOutput* node,
                                   QVMetalImageTrackMixFilter& mixer, QSizeF exportSize);
    // The canvas rectangle of a text whose animation turns it about its
    // centre, widened so that no angle cuts it; other texts keep theirs.
    static QRectF widenedTextRect(const QRectF& rect, std::int64_t animationType, std::int64_t cycleType);
};

} // namespace engine
