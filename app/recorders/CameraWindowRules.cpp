#include "app/recorders/CameraWindowRules.h"

#include <algorithm>
#include <cmath>

namespace app::CameraWindowRules {

namespace {

float aspectOf(QSize camera)
{
    return float(camera.width()) / float(camera.height());
}

int heightForWidth(int width, QSize camera)
{
    return int(std::lround(float(width) / aspectOf(camera)));
}

} // namespace

const QStringList& frameRateTitles()
{
    static const QStringList titles{QStringLiteral("15fps"),    QStringLiteral("23.976fps"),
                                    QStringLiteral("24fps"),    QStringLiteral("25fps"),
                                    QStringLiteral("29.97fps"), QStringLiteral("30fps")};
    return titles;
}

QSize fittedSize(int windowWidth, QSize camera, QSize visible)
{
    if (camera.width() <= 0 || camera.height() <= 0)
        return {};
    int width = windowWidth;
    int height = heightForWidth(width, camera);
    if (!visible.isEmpty() && (width > visible.width() || height > visible.height())) {
        const float shrink =
            std::max(float(width) / float(visible.width()), float(height) / float(visible.height()));
        width = int(std::lround(float(width) / shrink));
        height = int(std::lround(float(height) / shrink));
    }
    return {width, height};
}

QRect fittedFrame(QSize size, const QRect& visible, Placement placement)
{
    const int x = visible.x() + (visible.width() - size.width()) / 2;
    const int y =
        placement == Placement::Top ? visible.y() : visible.y() + (visible.height() - size.height()) / 2;
    return {QPoint(x, y), size};
}

QSize resizedSize(QSize proposed, bool alertShown, QSize camera)
{
    if (alertShown)
        return proposed.expandedTo(kAlertMinimumSize);
    if (camera.width() > 0 && camera.height() > 0)
        return {proposed.width(), heightForWidth(proposed.width(), camera)};
    return proposed;
}

} // namespace app::CameraWindowRules
