#include "platform/media/VideoGeometry.h"

#include <algorithm>
#include <cmath>

namespace platform::media {

namespace {

int evenDown(double value)
{
    return std::max(2, int(std::floor(value / 2.0)) * 2);
}

} // namespace

QSize evenSize(QSize size)
{
    return QSize(evenDown(size.width()), evenDown(size.height()));
}

QSize fitSize(QSize source, QSize box, bool enlarge)
{
    if (source.isEmpty())
        return box.isEmpty() ? QSize() : evenSize(box);
    if (box.isEmpty())
        return evenSize(source);
    const double scale =
        std::min(double(box.width()) / source.width(), double(box.height()) / source.height());
    if (scale >= 1.0 && !enlarge)
        return evenSize(source);
    // Rounding to the nearest pixel before cutting to even keeps a side that
    // fills the box (1920 × 1200 into 1920 × 1080 gives 1728 × 1080).
    return QSize(evenDown(std::round(source.width() * scale)), evenDown(std::round(source.height() * scale)));
}

QRect letterboxRect(QSize source, QSize target)
{
    const QSize fitted = fitSize(source, target, true);
    const QSize size(std::min(fitted.width(), target.width()), std::min(fitted.height(), target.height()));
    const int x = (target.width() - size.width()) / 4 * 2;
    const int y = (target.height() - size.height()) / 4 * 2;
    return QRect(QPoint(x, y), size);
}

} // namespace platform::media
