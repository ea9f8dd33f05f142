#include "app/recorders/CameraPlacementRules.h"

#include "platform/foundation/Localized.h"

#include <algorithm>
#include <cmath>

namespace app {

bool CameraPlacementRules::areaFits(const QSizeF& area)
{
    return area.width() >= kSmallestAreaSide && area.height() >= kSmallestAreaSide;
}

bool CameraPlacementRules::showsCameraWindow(const QSizeF& area, bool isPipOpen, bool didFinishPicker)
{
    return areaFits(area) && isPipOpen && didFinishPicker;
}

qreal CameraPlacementRules::boxScale(const QSizeF& area)
{
    return std::max(1.0,
                    std::min({area.width() / kSmallestAreaSide, area.height() / kSmallestAreaSide, 3.0}));
}

std::optional<QSizeF> CameraPlacementRules::windowSize(const QSize& videoSize, const QSizeF& area)
{
    if (qint64(videoSize.width()) * videoSize.height() <= 0)
        return std::nullopt;
    const qreal scale = boxScale(area);
    const qreal w = videoSize.width();
    const qreal h = videoSize.height();
    const qreal k = std::max(w / (kBaseBoxWidth * scale), h / (kBaseBoxHeight * scale));
    // The default rounding mode takes halves to the even neighbour.
    return QSizeF(std::nearbyint(w / k), std::nearbyint(h / k));
}

std::optional<QRectF> CameraPlacementRules::initialFrame(const QSize& videoSize, const QRectF& area)
{
    const std::optional<QSizeF> size = windowSize(videoSize, area.size());
    if (!size)
        return std::nullopt;
    return QRectF(QPointF(area.x() + kInitialInset, area.y() + kInitialInset), *size);
}

QRectF CameraPlacementRules::replacedFrame(const QRectF& area, const QRectF& previousArea,
                                           const QRectF& frame, const QSizeF& minSize, const QSizeF& maxSize)
{
    const QRectF& n = area;
    // Without an earlier area the window is only kept inside the new one.
    const QRectF v = previousArea.isEmpty() ? area : previousArea;
    const QRectF& f = frame;

    const float change = (float(n.width()) / float(v.width()) + float(n.height()) / float(v.height())) / 2.0f;
    const qreal width = std::max(minSize.width(), std::min(f.width() * change, maxSize.width()));
    const qreal height = std::max(minSize.height(), std::min(f.height() * change, maxSize.height()));

    // y grows upwards: a rectangle's y is its lower edge.
    const auto maxY = [](const QRectF& r) {
        return r.y() + r.height();
    };
    qreal cx = n.x() + (f.center().x() - v.x()) / v.width() * n.width();
    qreal cy = n.y() + (f.center().y() - v.y()) / v.height() * n.height();
    const qreal nearLeft = std::abs(f.x() - v.x());
    const qreal nearBottom = std::abs(f.y() - v.y());
    const qreal nearRight = std::abs(f.right() - v.right());
    const qreal nearTop = std::abs(maxY(f) - maxY(v));
    if (nearLeft < kEdgeAnchorDistance)
        cx = n.x() + nearLeft + width / 2;
    else if (nearBottom < kEdgeAnchorDistance)
        cy = n.y() + nearBottom + height / 2;
    else if (nearRight < kEdgeAnchorDistance)
        cx = n.right() - width / 2 - nearRight;
    else if (nearTop < kEdgeAnchorDistance)
        cy = maxY(n) - height / 2 - nearTop;

    const qreal x = std::max(n.x(), std::min(cx - width / 2, n.right() - width));
    const qreal y = std::max(n.y(), std::min(cy - height / 2, maxY(n) - height));
    return QRectF(x, y, width, height);
}

QRectF CameraPlacementRules::renderRect(const QRectF& cameraFrame, const QRectF& selectRect)
{
    if (selectRect.isEmpty())
        return QRectF();
    return QRectF((cameraFrame.x() - selectRect.x()) / selectRect.width(),
                  (cameraFrame.y() - selectRect.y()) / selectRect.height(),
                  cameraFrame.width() / selectRect.width(), cameraFrame.height() / selectRect.height());
}

CameraPlacementRules::Switch CameraPlacementRules::switchFor(bool hasCamera, const QSizeF& area,
                                                             float displayScale, bool isPipOpen)
{
    Switch state;
    if (!hasCamera) {
        state.toolTip =
            platform::localized("The picture-in-picture recording is unable to be opened since it "
                                "failed to detect camera device.");
        return state;
    }
    state.enabled = areaFits(area);
    state.toolTip = state.enabled
                        ? platform::localized("Picture in Picture Mode")
                        : platform::localized("The picture-in-picture recording cannot be opened since your "
                                              "target recording area is less than %@.")
                              .replace(QStringLiteral("%@"), smallestAreaText(displayScale));
    state.showsOn = isPipOpen && state.enabled;
    return state;
}

QString CameraPlacementRules::smallestAreaText(float displayScale)
{
    const float side = float(kSmallestAreaSide) * displayScale;
    return QString::asprintf("%.0fx%.0f", double(side), double(side));
}

} // namespace app
