#include "app/recorders/PickerGeometry.h"

#include <QLoggingCategory>

#include <algorithm>

namespace app {

namespace {

Q_LOGGING_CATEGORY(lcPickerGeometry, "vd.recorders.picker")

// The hit test reads window bounds as whole numbers.
QRectF truncatedRect(const QRectF& rect)
{
    return QRectF(qint32(rect.x()), qint32(rect.y()), qint32(rect.width()), qint32(rect.height()));
}

} // namespace

namespace PickerGeometry {

bool pointInRect(const QPointF& point, const QRectF& rect)
{
    return point.x() >= rect.left() && point.x() < rect.right() && point.y() >= rect.top() &&
           point.y() < rect.bottom();
}

std::optional<PickerScreen> firstScreenAt(const QList<PickerScreen>& screens, const QPointF& global)
{
    for (const PickerScreen& screen : screens) {
        if (pointInRect(global, screen.frame))
            return screen;
    }
    return std::nullopt;
}

QPointF localPosition(const QList<PickerScreen>& screens, const QPointF& global)
{
    const auto screen = firstScreenAt(screens, global);
    return screen ? global - screen->frame.topLeft() : global;
}

uint32_t displayID(const QList<PickerScreen>& screens, const QPointF& global)
{
    const auto screen = firstScreenAt(screens, global);
    return screen ? screen->displayID : 0;
}

PickerMinAndMaxX minAndMaxX(const QList<PickerScreen>& screens)
{
    PickerMinAndMaxX extent;
    for (const PickerScreen& screen : screens) {
        extent.minOringX = std::min(extent.minOringX, screen.frame.x());
        extent.maxOringX = std::max(extent.maxOringX, screen.frame.x() + screen.frame.width());
    }
    return extent;
}

uint32_t displayIDForArea(const QList<PickerScreen>& screens, const QRectF& global)
{
    const PickerScreen* most = nullptr;
    qreal mostHeld = 0;
    for (const PickerScreen& screen : screens) {
        const QRectF held = screen.frame.intersected(global.normalized());
        const qreal size = held.width() * held.height();
        if (size > mostHeld) {
            most = &screen;
            mostHeld = size;
        }
    }
    if (most)
        return most->displayID;
    if (const uint32_t centre = displayID(screens, global.center()))
        return centre;
    return screens.isEmpty() ? 0 : screens.first().displayID;
}

qreal menuBarScreenHeight(const QList<PickerScreen>& screens)
{
    qreal height = 0;
    for (const PickerScreen& screen : screens) {
        if (screen.frame.topLeft() == QPointF(0, 0))
            height = screen.frame.height();
    }
    return height;
}

QRectF globalRect(const QRectF& windowListBounds, qreal menuBarHeight)
{
    return QRectF(windowListBounds.x(), menuBarHeight - windowListBounds.y() - windowListBounds.height(),
                  windowListBounds.width(), windowListBounds.height());
}

std::optional<PickerScreen> screenOfWindow(const QList<PickerScreen>& screens, const QRectF& windowListBounds)
{
    const qreal pH = menuBarScreenHeight(screens);
    const QRectF& b = windowListBounds;
    const QPointF candidates[] = {
        QPointF(b.x() + b.width() / 2, pH - b.y() - b.height() / 2),
        QPointF(b.x(), pH - b.y()),
        QPointF(b.x() + b.width(), pH - b.y()),
    };
    for (const QPointF& point : candidates) {
        if (const auto screen = firstScreenAt(screens, point))
            return screen;
    }
    qCInfo(lcPickerGeometry) << "no screen holds the window at" << windowListBounds;
    return std::nullopt;
}

const PickerWindow* findWindow(const QList<PickerWindow>& windows, uint32_t number)
{
    const auto it = std::find_if(windows.begin(), windows.end(),
                                 [number](const PickerWindow& window) { return window.number == number; });
    return it == windows.end() ? nullptr : &*it;
}

QRectF localCropRectForWindow(const QList<PickerScreen>& screens, const QList<PickerWindow>& windows,
                              uint32_t number, const QRectF& fallback)
{
    const PickerWindow* window = findWindow(windows, number);
    if (!window)
        return fallback;
    const auto screen = screenOfWindow(screens, window->bounds);
    if (!screen)
        return fallback;
    const QRectF global = globalRect(window->bounds, menuBarScreenHeight(screens));
    return global.translated(-screen->frame.topLeft());
}

uint32_t windowAt(const QList<PickerScreen>& screens, const QList<PickerWindow>& windows,
                  const QPointF& global, uint32_t hostNumber)
{
    std::optional<PickerScreen> screenUnder;
    for (const PickerScreen& screen : screens) {
        if (pointInRect(global, screen.frame))
            screenUnder = screen;
    }
    const qreal pH = menuBarScreenHeight(screens);
    for (const PickerWindow& window : windows) {
        const QRectF rect = globalRect(truncatedRect(window.bounds), pH);
        if (!pointInRect(global, rect))
            continue;
        // Windows that cover the screen under the point are desktops. (An
        // empty rectangle, which matters off every screen, holds no point.)
        if (screenUnder) {
            const QRectF& frame = screenUnder->frame;
            if (rect == frame || rect == QRectF(frame.x(), 0, frame.width(), frame.height()))
                continue;
        }
        if (window.number == hostNumber)
            continue;
        if (window.name == QLatin1String("Cursor"))
            continue;
        if (window.ownerName == QLatin1String("Window Server"))
            continue;
        return window.number;
    }
    return 0;
}

} // namespace PickerGeometry

} // namespace app
