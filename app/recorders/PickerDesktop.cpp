#include "app/recorders/PickerDesktop.h"

#include "app/ui/PlacementKeeper.h"
#include "platform/display/DesktopSpace.h"
#include "platform/display/Displays.h"
#include "platform/display/WindowList.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSinglePointEvent>
#include <QWidget>

#include <algorithm>

namespace app {

namespace {

uint32_t hostWindowNumber(const QWidget* host)
{
    return host ? uint32_t(host->winId()) : 0;
}

// The host covers exactly one screen; it changes screens hidden, so that it
// never shows stretched across two.
void moveHostToScreen(QWidget* host, const std::optional<PickerScreen>& screen)
{
    if (!host || !screen || !host->isVisible())
        return;
    QScreen* target = platform::Displays::screenForDisplay(screen->displayID);
    if (!target || target == host->screen() || target->geometry() == host->geometry())
        return;
    host->hide();
    PlacementKeeper::keep(host);
    host->setGeometry(target->geometry());
    host->show();
}

} // namespace

QList<PickerScreen> PickerDesktop::screens()
{
    const platform::DesktopSpace space = platform::DesktopSpace::current();
    QList<PickerScreen> result;
    for (const platform::DisplayInfo& display : platform::Displays::onlineDisplays()) {
        const QScreen* screen = platform::Displays::screenForDisplay(display.displayID);
        result.append(PickerScreen{space.globalRectFromRoot(QRectF(display.bounds)),
                                   screen ? screen->devicePixelRatio() : display.scaleFactor,
                                   display.displayID});
    }
    return result;
}

QList<PickerWindow> PickerDesktop::onScreenWindows()
{
    const platform::DesktopSpace space = platform::DesktopSpace::current();
    QList<PickerWindow> result;
    for (const platform::WindowInfo& window :
         platform::WindowList::windows(platform::WindowList::Option::OnScreenOnly))
        result.append(PickerWindow{window.number, space.windowListRectFromRoot(QRectF(window.bounds)),
                                   window.name, window.ownerName});
    return result;
}

QPointF PickerDesktop::screenPositionForEvent(const QSinglePointEvent& event)
{
    const QPointF root = platform::DesktopSpace::rootPointFromQtGlobal(event.globalPosition());
    return platform::DesktopSpace::current().globalPointFromRoot(root);
}

QPointF PickerDesktop::localPositionForEvent(const QSinglePointEvent& event)
{
    return PickerGeometry::localPosition(screens(), screenPositionForEvent(event));
}

uint32_t PickerDesktop::displayIDForEvent(const QSinglePointEvent& event)
{
    return PickerGeometry::displayID(screens(), screenPositionForEvent(event));
}

uint32_t PickerDesktop::displayIDForLocalArea(const QWidget* host, const QRectF& local)
{
    const QList<PickerScreen> all = screens();
    const QScreen* hostScreen = host ? QGuiApplication::screenAt(host->geometry().center()) : nullptr;
    const uint32_t hostDisplay = platform::Displays::displayIDForScreen(hostScreen);
    const auto covered = std::find_if(
        all.begin(), all.end(), [&](const PickerScreen& screen) { return screen.displayID == hostDisplay; });
    const QPointF origin = covered == all.end() ? QPointF() : covered->frame.topLeft();
    return PickerGeometry::displayIDForArea(all, local.translated(origin));
}

uint32_t PickerDesktop::windowForEvent(const QSinglePointEvent& event, const QWidget* host)
{
    return PickerGeometry::windowAt(screens(), onScreenWindows(), screenPositionForEvent(event),
                                    hostWindowNumber(host));
}

QRectF PickerDesktop::localCropRectForWindow(uint32_t number, const QRectF& cropRect,
                                             const QRectF& viewBounds)
{
    return PickerGeometry::localCropRectForWindow(screens(), onScreenWindows(), number,
                                                  number != 0 ? cropRect : viewBounds);
}

QRectF PickerDesktop::localCropRectForEvent(const QSinglePointEvent& event, const QWidget* host,
                                            const QRectF& cropRect, const QRectF& viewBounds)
{
    return localCropRectForWindow(windowForEvent(event, host), cropRect, viewBounds);
}

void PickerDesktop::updateScreenForWindow(QWidget* host, uint32_t number)
{
    const QList<PickerWindow> windows = onScreenWindows();
    if (const PickerWindow* window = PickerGeometry::findWindow(windows, number))
        moveHostToScreen(host, PickerGeometry::screenOfWindow(screens(), window->bounds));
}

void PickerDesktop::updateScreenForEvent(QWidget* host, const QSinglePointEvent& event)
{
    updateSelectWindonWithDraw(host, screenPositionForEvent(event));
}

void PickerDesktop::updateSelectWindonWithDraw(QWidget* host, const QPointF& global)
{
    moveHostToScreen(host, PickerGeometry::firstScreenAt(screens(), global));
}

PickerMinAndMaxX PickerDesktop::getMinAndMaxX()
{
    return PickerGeometry::minAndMaxX(screens());
}

} // namespace app
