#pragma once

#include "engine/model/QVSource.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>

#include <cstdint>

namespace engine {

class QVCanvas;
class QVClipMapping;

// Where an overlay's snapshot goes in an export picture: placed, turned and
// mirrored by its key frames, on the compute path's canvas or in the OpenGL
// path's overlay layer. A snapshot already carries its key-frame opacity.
class ExportOverlays
{
public:
    // An image or text overlay on the canvas of `exportSize`.
    static void drawOnCanvas(QVCanvas& canvas, const QImage& image, const QVSourcePtr& source, float localTime,
                             QSizeF scale, QSizeF exportSize);
    // The same in a bitmap context whose rows run top-down.
    static void drawInContext(QImage& context, QVClipMapping& mapping, const QImage& image,
                              const QVSourcePtr& source, float localTime, QSizeF scale, QSizeF exportSize);
    // The canvas rectangle of a text whose animation turns it about its
    // centre, widened so that no angle cuts it; other texts keep theirs.
    static QRectF widenedTextRect(const QRectF& rect, std::int64_t animationType, std::int64_t cycleType);
};

} // namespace engine
