#pragma once

#include <QRectF>
#include <QSizeF>

#include <memory>

namespace engine {

class QVSource;

// Where a clip's picture lies in its container at a time: the rectangle its
// key frames give (position less anchor, scaled, cropped; as the clip's
// overlay item on the canvas places it), times the preview scale, in parts
// of the container, y upward. The clip filter takes the origin as its centre
// aspect and the size as its scale aspect. Keeps no state.
class QVClipMapping
{
public:
    // `atTime` counts from the clip's start. A missing source or an empty
    // container gives the zero rectangle.
    QRectF mappingRectWithSource(const std::shared_ptr<QVSource>& source, QSizeF scale, QSizeF containerSize,
                                 double atTime) const;
};

} // namespace engine
