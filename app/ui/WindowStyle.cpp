#include "app/ui/WindowStyle.h"

#include <QEvent>
#include <QVariant>
#include <QWidget>
#include <QWindow>

namespace app {

namespace {

const char* const kFreeMinimumProperty = "vdFreeMinimumSize";
const char* const kFreeMaximumProperty = "vdFreeMaximumSize";
const char* const kUnclosableProperty = "vdUnclosable";

// Refuses close requests from the window system for windows that are not
// closable, which the window manager may still offer.
class CloseGuard : public QObject
{
public:
    static CloseGuard& instance()
    {
        static CloseGuard* guard = new CloseGuard;
        return *guard;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close && event->spontaneous() &&
            watched->property(kUnclosableProperty).toBool()) {
            event->ignore();
            return true;
        }
        return false;
    }
};

void applyFlags(QWidget* window, Qt::WindowFlags flags)
{
    // Changing a shown widget's flags would re-create its native window;
    // telling the existing window keeps it, and its attachments, in place.
    window->overrideWindowFlags(flags);
    if (QWindow* handle = window->windowHandle())
        handle->setFlags(flags);
}

} // namespace

StyleMask styleMask(const QWidget* window)
{
    const Qt::WindowFlags flags = window->windowFlags();
    // Without customised hints the window system gives a window every button.
    const bool customised = flags.testFlag(Qt::CustomizeWindowHint);
    StyleMask mask;
    mask.closable = (!customised || flags.testFlag(Qt::WindowCloseButtonHint)) &&
                    !window->property(kUnclosableProperty).toBool();
    mask.miniaturizable = !customised || flags.testFlag(Qt::WindowMinimizeButtonHint);
    mask.resizable = window->minimumSize() != window->maximumSize();
    return mask;
}

void setStyleMask(QWidget* window, const StyleMask& mask)
{
    Qt::WindowFlags flags = window->windowFlags();
    if (!flags.testFlag(Qt::CustomizeWindowHint)) {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMaximizeButtonHint;
    }
    flags.setFlag(Qt::WindowCloseButtonHint, mask.closable);
    flags.setFlag(Qt::WindowMinimizeButtonHint, mask.miniaturizable);
    applyFlags(window, flags);

    window->setProperty(kUnclosableProperty, !mask.closable);
    window->installEventFilter(&CloseGuard::instance());

    const bool resizable = window->minimumSize() != window->maximumSize();
    if (resizable && !mask.resizable) {
        window->setProperty(kFreeMinimumProperty, window->minimumSize());
        window->setProperty(kFreeMaximumProperty, window->maximumSize());
        window->setFixedSize(window->size());
    } else if (!resizable && mask.resizable) {
        const QVariant minimum = window->property(kFreeMinimumProperty);
        const QVariant maximum = window->property(kFreeMaximumProperty);
        window->setMinimumSize(minimum.isValid() ? minimum.toSize() : QSize(0, 0));
        window->setMaximumSize(maximum.isValid() ? maximum.toSize()
                                                 : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    }
}

} // namespace app
