#pragma once

#include "engine/model/QVSource.h"

#include <QColor>
#include <QPointF>
#include <QSizeF>

namespace engine {

// How a clip's picture is drawn into its container at a time, as both
// paths' clip filters (VitrelRenderPictureFilter, QVMetalImageRenderPictureFilter)
// take it: its rectangle from its key frames (QVClipMapping), its rotation
// and opacity key values, its mirroring and its background.
struct ClipPictureSettings
{
    // Origin and size of the picture's rectangle, in parts of the container,
    // y up.
    QPointF centerAspect;
    QSizeF scaleAspect;
    // Radians; the key value's degrees turn anticlockwise.
    double rotate = 0;
    float opacity = 1;
    bool isHorizontalMirror = false;
    bool isVerticalMirror = false;
    QColor bgColor{0, 0, 0, 0};
    float blurRadius = 0;

    // The settings of `source` at `clipTime` (seconds from its start), its
    // rectangle at `scale` (preview points per project pixel) in a container
    // of `containerSize`. A missing source gives the zero rectangle.
    static ClipPictureSettings atTime(const QVSourcePtr& source, QSizeF scale, QSizeF containerSize,
                                      double clipTime);

    // Gives the filter these settings.
    template <class Filter> void applyTo(Filter& filter) const
    {
        filter.setCenterAspect(centerAspect);
        filter.setScaleAspect(scaleAspect);
        filter.setRotate(rotate);
        filter.setOpacity(opacity);
        filter.setIsHorizontalMirror(isHorizontalMirror);
        filter.setIsVerticalMirror(isVerticalMirror);
        filter.setBgColor(bgColor);
        filter.setBlurRadius(blurRadius);
    }
};

} // namespace engine
