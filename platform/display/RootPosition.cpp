#include "platform/display/RootPosition.h"

#include <QGuiApplication>
#include <QRectF>
#include <QScreen>

namespace platform {

QPointF qtGlobalFromRoot(const QPointF& root)
{
    if (!qGuiApp)
        return root;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QPointF origin = screen->geometry().topLeft();
        const qreal scale = screen->devicePixelRatio();
        if (QRectF(origin, QSizeF(screen->geometry().size()) * scale).contains(root))
            return origin + (root - origin) / scale;
    }
    return root;
}

} // namespace platform
