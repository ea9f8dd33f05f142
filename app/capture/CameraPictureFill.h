#pragma once

#include <QRectF>
#include <QSizeF>

#include <algorithm>

namespace app {

// How a camera picture fills a box, on screen as in a recording: scaled by
// the larger factor and centred, the overflow cut equally. The answer is
// the part of the picture (of `source` size) that a box of `target` size
// shows. Any thread.
inline QRectF cameraPictureFillSourceRect(QSizeF source, QSizeF target)
{
    const double scale = std::max(target.width() / source.width(), target.height() / source.height());
    const QSizeF cut(target.width() / scale, target.height() / scale);
    return QRectF(QPointF((source.width() - cut.width()) * 0.5, (source.height() - cut.height()) * 0.5), cut);
}

} // namespace app
