#pragma once

#include <QRectF>
#include <QSizeF>

namespace app {

// Where the canvas of a project goes in the preview area: at the project's
// picture size, centred on the area, and the scale that fits it in.
struct EditorCanvasPlacement
{
    QRectF frame;
    double scale = 1;

    static EditorCanvasPlacement forPreview(const QSizeF& preview, const QSizeF& videoSize);
};

} // namespace app
