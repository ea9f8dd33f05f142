#include "app/recorders/PickerMonitors.h"

#include "platform/display/ClickMonitor.h"
#include "platform/display/PointerGrab.h"
#include "platform/display/RootPosition.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace app {

struct PickerMonitors::State
{
    QPointer<QWidget> view;
    LocalHandler local;
    PointerHandler global;
    bool installed = false;
    bool takingInput = true;
    platform::ClickMonitor rawPointer;
};

PickerMonitors::PickerMonitors(QWidget* view, LocalHandler local, PointerHandler global)
    : d(std::make_unique<State>())
{
    d->view = view;
    d->local = std::move(local);
    d->global = std::move(global);
}

PickerMonitors::~PickerMonitors()
{
    remove();
}

void PickerMonitors::install()
{
    if (d->installed)
        return;
    d->installed = true;
    QCoreApplication::instance()->installEventFilter(this);
    applyMode();
}

void PickerMonitors::remove()
{
    if (!d->installed)
        return;
    d->installed = false;
    QCoreApplication::instance()->removeEventFilter(this);
    platform::PointerGrab::release();
    d->rawPointer.stop();
}

bool PickerMonitors::isInstalled() const
{
    return d->installed;
}

void PickerMonitors::setTakingInput(bool taking)
{
    d->takingInput = taking;
    applyMode();
}

void PickerMonitors::applyMode()
{
    if (!d->installed || !d->view)
        return;
    if (d->takingInput) {
        d->rawPointer.stop();
        platform::PointerGrab::grab(d->view->window()->windowHandle());
        return;
    }
    platform::PointerGrab::release();
    if (d->rawPointer.isRunning())
        return;
    // Raw events arrive on the monitor's thread; the picker handles them on
    // the main thread, and not at all once it is gone.
    d->rawPointer.startPointerEvents([this](const platform::ClickMonitor::PointerEvent& raw) {
        if (raw.kind != platform::ClickMonitor::PointerEvent::Kind::Motion)
            return;
        const QPointF global = QPointF(raw.position);
        const bool leftDown = raw.leftButtonDown;
        QMetaObject::invokeMethod(
            this,
            [this, global, leftDown] {
                if (!d->global)
                    return;
                const Qt::MouseButtons buttons = leftDown ? Qt::LeftButton : Qt::NoButton;
                const QMouseEvent event(QEvent::MouseMove, QPointF(), platform::qtGlobalFromRoot(global),
                                        Qt::NoButton, buttons, Qt::NoModifier);
                d->global(event);
            },
            Qt::QueuedConnection);
    });
}

bool PickerMonitors::eventFilter(QObject* watched, QEvent* event)
{
    // Every event reaches its window first, then the widgets inside it: the
    // windows alone see each event once.
    if (!watched->isWindowType() || !d->local)
        return false;
    switch (event->type()) {
    case QEvent::Expose:
        // X grants a grab only on a window that is on screen, which a shown
        // window is not until the window manager has mapped it.
        if (d->view && watched == d->view->window()->windowHandle() && d->takingInput &&
            !platform::PointerGrab::isGrabbed())
            applyMode();
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
        return d->local(static_cast<QWindow*>(watched), event);
    default:
        return false;
    }
}

} // namespace app
