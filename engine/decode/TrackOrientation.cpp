#include "engine/decode/TrackOrientation.h"

#include <cmath>
#include <numbers>

namespace engine {

int orientationForTransform(const QTransform& transform)
{
    const auto degrees = int(std::atan2(transform.m12(), transform.m11()) * 180 / std::numbers::pi);
    switch (degrees) {
    case 0:
        return 1;
    case 180:
        return 2;
    case 90:
        return 3;
    case -90:
        return 4;
    default:
        return 0;
    }
}

QSizeF displaySizeForOrientation(const QSize& naturalSize, int orientation)
{
    if (orientation == 3 || orientation == 4)
        return QSizeF(naturalSize.height(), naturalSize.width());
    return QSizeF(naturalSize);
}

} // namespace engine
