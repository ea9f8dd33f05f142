#include "app/recorders/AudioGuideLayout.h"

#include <algorithm>

namespace app {

AudioGuideLayout::Panels AudioGuideLayout::panelFrames(const QRectF& highlight, const QSizeF& windowSize)
{
    const qreal width = windowSize.width();
    const qreal height = windowSize.height();
    const qreal bottomEdge = std::max<qreal>(0, highlight.y() - kPanelMargin);
    const qreal topEdge = highlight.bottom() + kPanelMargin;
    const qreal rightEdge = highlight.right() + kPanelMargin;
    const qreal bandHeight = topEdge - bottomEdge;
    // "top" is the panel at the window's origin, as the highlight's y
    // counts from there.
    return Panels{
        QRectF(0, 0, width, bottomEdge),
        QRectF(0, bottomEdge, std::max<qreal>(0, highlight.x() - kPanelMargin), bandHeight),
        QRectF(rightEdge, bottomEdge, width - rightEdge, bandHeight),
        QRectF(0, topEdge, width, height - topEdge),
    };
}

QRectF AudioGuideLayout::cropViewFrame(const QRectF& highlight)
{
    return highlight.adjusted(0, -kFrameOverhang, 0, kFrameOverhang);
}

AudioGuideLayout::Callout AudioGuideLayout::calloutPlacement(const QRectF& highlight,
                                                             const QSizeF& calloutSize)
{
    const qreal y = highlight.center().y() - calloutSize.height() / 2;
    if (highlight.x() > calloutSize.width())
        return Callout{QPointF(highlight.x() - calloutSize.width(), y), true};
    return Callout{QPointF(highlight.right(), y), false};
}

qreal AudioGuideLayout::buttonWidth(qreal titleWidth)
{
    return std::max(kMinButtonWidth, titleWidth);
}

bool AudioGuideLayout::skipHidden(qsizetype selectIndex, qsizetype itemCount)
{
    return selectIndex + 1 >= itemCount;
}

} // namespace app
