#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace app {

// Where the audio-source tour puts its pieces around the highlight: the four
// darkening panels, the dashed frame and the callout with its arrow.
//
// Rectangles are in the tour window's points, origin at its bottom-left
// corner, y up. Stateless; any thread.
class AudioGuideLayout
{
public:
    // The panels leave this margin round the highlight.
    static constexpr qreal kPanelMargin = 1;
    // The dashed frame reaches this far above and below the highlight.
    static constexpr qreal kFrameOverhang = 2;
    static constexpr qreal kMinButtonWidth = 68;

    struct Panels
    {
        QRectF top;
        QRectF left;
        QRectF right;
        QRectF bottom;
    };
    static Panels panelFrames(const QRectF& highlight, const QSizeF& windowSize);
    static QRectF cropViewFrame(const QRectF& highlight);

    // Left of the highlight when the callout fits there, pointing right at
    // it; else right of it, pointing left. Centred on it vertically.
    struct Callout
    {
        QPointF origin;
        bool pointsRight = false;
    };
    static Callout calloutPlacement(const QRectF& highlight, const QSizeF& calloutSize);

    // The next button is as wide as its title needs, but never narrower than
    // kMinButtonWidth.
    static qreal buttonWidth(qreal titleWidth);
    // "Skip" is offered while a step follows the current one.
    static bool skipHidden(qsizetype selectIndex, qsizetype itemCount);
};

} // namespace app
