#include "app/ui/ViewGeometry.h"

#include "app/ui/PlacementKeeper.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace app {

namespace {

// The bottom edge of the primary screen in Qt's global coordinates: the line
// from which bottom-left screen coordinates count upwards.
qreal primaryBottom()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 0;
    const QRect geometry = screen->geometry();
    return geometry.y() + geometry.height();
}

QRect toPixels(const QRectF& rect)
{
    return QRect(qRound(rect.x()), qRound(rect.y()), qRound(rect.width()), qRound(rect.height()));
}

QRectF frameOf(const QWidget* widget)
{
    return widget->isWindow() ? windowFrame(widget) : viewFrame(widget);
}

} // namespace

QRectF screenRectFromGlobal(const QRectF& global)
{
    return QRectF(global.x(), primaryBottom() - global.y() - global.height(), global.width(),
                  global.height());
}

QRectF globalRectFromScreen(const QRectF& screen)
{
    // The flip is its own inverse.
    return screenRectFromGlobal(screen);
}

QPointF screenPointFromGlobal(const QPointF& global)
{
    return QPointF(global.x(), primaryBottom() - global.y());
}

QRectF windowFrame(const QWidget* window)
{
    return screenRectFromGlobal(QRectF(window->geometry()));
}

void setWindowFrame(QWidget* window, const QRectF& frame)
{
    if (window->windowFlags().testFlag(Qt::FramelessWindowHint))
        PlacementKeeper::keep(window);
    window->setGeometry(toPixels(globalRectFromScreen(frame)));
}

void setWindowFrameOrigin(QWidget* window, const QPointF& origin)
{
    setWindowFrame(window, QRectF(origin, QSizeF(window->size())));
}

void centerWindow(QWidget* window)
{
    const QRectF area = visibleFrameOfScreen(window);
    const QSizeF size(window->size());
    setWindowFrame(window, QRectF(area.center().x() - size.width() / 2, area.center().y() - size.height() / 2,
                                  size.width(), size.height()));
}

QRectF viewFrame(const QWidget* view)
{
    const QRect geometry = view->geometry();
    const qreal parentHeight = view->parentWidget() ? view->parentWidget()->height() : 0;
    return QRectF(geometry.x(), parentHeight - geometry.y() - geometry.height(), geometry.width(),
                  geometry.height());
}

void setViewFrame(QWidget* view, const QRectF& frame)
{
    const qreal parentHeight = view->parentWidget() ? view->parentWidget()->height() : 0;
    view->setGeometry(toPixels(
        QRectF(frame.x(), parentHeight - frame.y() - frame.height(), frame.width(), frame.height())));
}

QRectF viewRectInScreen(const QWidget* view)
{
    if (!view)
        return {};
    return screenRectFromGlobal(QRectF(view->mapToGlobal(QPoint(0, 0)), QSizeF(view->size())));
}

QRectF visibleFrameOfScreen(const QWidget* view)
{
    const QScreen* screen = view && view->window() ? view->window()->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    return screenRectFromGlobal(QRectF(screen->availableGeometry()));
}

QRectF mainScreenFrame()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screenRectFromGlobal(QRectF(screen->geometry())) : QRectF();
}

QPointF pointInView(const QWidget* view, const QPointF& global)
{
    const QPointF local = view->mapFromGlobal(global);
    return QPointF(local.x(), view->height() - local.y());
}

float ar_minX(const QWidget* widget)
{
    return float(frameOf(widget).left());
}
float ar_maxX(const QWidget* widget)
{
    return float(frameOf(widget).right());
}
float ar_minY(const QWidget* widget)
{
    return float(frameOf(widget).top());
}
float ar_maxY(const QWidget* widget)
{
    return float(frameOf(widget).bottom());
}
float ar_width(const QWidget* widget)
{
    return float(frameOf(widget).width());
}
float ar_height(const QWidget* widget)
{
    return float(frameOf(widget).height());
}
float ar_midX(const QWidget* widget)
{
    return float(frameOf(widget).center().x());
}
float ar_midY(const QWidget* widget)
{
    return float(frameOf(widget).center().y());
}

} // namespace app
