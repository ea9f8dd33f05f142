#include "app/editor/EditorCanvasPlacement.h"

#include <algorithm>

namespace app {

EditorCanvasPlacement EditorCanvasPlacement::forPreview(const QSizeF& preview, const QSizeF& videoSize)
{
    EditorCanvasPlacement placement;
    placement.frame = QRectF((preview.width() - videoSize.width()) * 0.5, (preview.height() - videoSize.height()) * 0.5,
                             videoSize.width(), videoSize.height());
    placement.scale = std::min(preview.width() / videoSize.width(), preview.height() / videoSize.height());
    return placement;
}

} // namespace app
