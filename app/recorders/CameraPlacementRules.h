#pragma once

#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <optional>

namespace app {

// The rules of the screen recorder's camera picture, kept apart from the
// windows so that they can be checked on their own: the camera window's size
// and first place over the area, its re-placement when the area changes, the
// picture-in-picture switch and the render rectangle the recording draws the
// camera at.
//
// Rectangles are in points with the origin at the bottom left, y up: screen
// rectangles for the camera window and the area it floats over, the
// recorder window's own for the picked selection. Stateless; any thread.
class CameraPlacementRules
{
public:
    // The smallest area side that picture-in-picture works with.
    static constexpr qreal kSmallestAreaSide = 300;
    // The camera window's box before scaling, and how far it starts in from
    // the area's lower left corner.
    static constexpr qreal kBaseBoxWidth = 100;
    static constexpr qreal kBaseBoxHeight = 75;
    static constexpr qreal kInitialInset = 20;
    // A camera window closer than this to an edge of the area keeps its
    // distance to that edge when the area changes.
    static constexpr qreal kEdgeAnchorDistance = 50;

    // Whether the area is large enough for picture-in-picture (both sides at
    // least kSmallestAreaSide).
    static bool areaFits(const QSizeF& area);
    // Whether the camera window shows: a large enough area, the switch on and
    // the pick finished.
    static bool showsCameraWindow(const QSizeF& area, bool isPipOpen, bool didFinishPicker);

    // The base box's scale over an area: its sides over 300, the smaller,
    // kept within 1 and 3.
    static qreal boxScale(const QSizeF& area);
    // The camera window's size for a camera picture of `videoSize`: the
    // picture fitted into the scaled base box, each side rounded to the
    // nearest whole point (halves to even). Nothing for an empty picture.
    static std::optional<QSizeF> windowSize(const QSize& videoSize, const QSizeF& area);
    // The camera window's first frame over a screen area: that size, inset
    // from the area's lower left corner.
    static std::optional<QRectF> initialFrame(const QSize& videoSize, const QRectF& area);

    // The camera window's frame once the area it floated over (`previousArea`)
    // has become `area`: the size follows the mean change of the area's
    // sides within the window's limits; the centre keeps its relative place,
    // except that at most one edge the window stood near (tested left,
    // bottom, right, top) keeps its distance; the frame stays inside the area.
    static QRectF replacedFrame(const QRectF& area, const QRectF& previousArea, const QRectF& frame,
                                const QSizeF& minSize, const QSizeF& maxSize);

    // Where the camera picture lies in the recorded selection, as fractions
    // of it (x, y, width, height); the camera frame and the selection in the
    // same coordinates.
    static QRectF renderRect(const QRectF& cameraFrame, const QRectF& selectRect);

    // The state of the picture-in-picture switch.
    struct Switch
    {
        bool enabled = false;
        QString toolTip;
        // Which image it shows: on only while enabled and switched on.
        bool showsOn = false;
    };
    // `displayScale` is max(1, the screen's backing scale factor).
    static Switch switchFor(bool hasCamera, const QSizeF& area, float displayScale, bool isPipOpen);
    // The smallest area in pixels, as the size tooltip names it ("600x600"
    // on a display of scale 2).
    static QString smallestAreaText(float displayScale);
};

} // namespace app
