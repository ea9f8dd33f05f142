#include "platform/display/DesktopSpace.h"

#include "platform/display/Displays.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform {

DesktopSpace::DesktopSpace(const QRect& mainDisplayBounds, double scale)
    : m_main(mainDisplayBounds), m_scale(scale > 0 ? scale : 1.0)
{}

DesktopSpace DesktopSpace::current()
{
    const QList<DisplayInfo> displays = Displays::onlineDisplays();
    if (displays.isEmpty())
        return DesktopSpace(QRect(), 1.0);
    const QScreen* screen = Displays::screenForDisplay(displays.first().displayID);
    return DesktopSpace(displays.first().bounds, screen ? screen->devicePixelRatio() : 1.0);
}

QPointF DesktopSpace::globalPointFromRoot(const QPointF& root) const
{
    return QPointF((root.x() - m_main.x()) / m_scale, (m_main.y() + m_main.height() - root.y()) / m_scale);
}

QRectF DesktopSpace::globalRectFromRoot(const QRectF& root) const
{
    const QPointF bottomLeft = globalPointFromRoot(QPointF(root.left(), root.top() + root.height()));
    return QRectF(bottomLeft, root.size() / m_scale);
}

QRectF DesktopSpace::windowListRectFromRoot(const QRectF& root) const
{
    return QRectF((root.x() - m_main.x()) / m_scale, (root.y() - m_main.y()) / m_scale,
                  root.width() / m_scale, root.height() / m_scale);
}

QPointF DesktopSpace::rootPointFromQtGlobal(const QPointF& qtGlobal)
{
    const QScreen* screen = qGuiApp ? QGuiApplication::screenAt(qtGlobal.toPoint()) : nullptr;
    if (!screen)
        return qtGlobal;
    const QPointF origin = screen->geometry().topLeft();
    return origin + (qtGlobal - origin) * screen->devicePixelRatio();
}

} // namespace platform
