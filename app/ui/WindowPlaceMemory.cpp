#include "app/ui/WindowPlaceMemory.h"

#include "app/ui/ViewGeometry.h"
#include "platform/foundation/UserDefaults.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVariantList>
#include <QWidget>

namespace app::WindowPlaceMemory {

void restore(QWidget* window, const QString& key)
{
    const QVariantList origin = platform::UserDefaults::standardUserDefaults().arrayForKey(key);
    if (origin.size() == 2) {
        const QRectF frame(QPointF(origin.at(0).toDouble(), origin.at(1).toDouble()), QSizeF(window->size()));
        // The window's middle must be on a screen for the user to find it.
        if (QGuiApplication::screenAt(globalRectFromScreen(frame).center().toPoint())) {
            setWindowFrame(window, frame);
            return;
        }
    }
    centerWindow(window);
}

void remember(const QWidget* window, const QString& key)
{
    const QRectF frame = windowFrame(window);
    platform::UserDefaults::standardUserDefaults().setObject(QVariantList{frame.x(), frame.y()}, key);
}

} // namespace app::WindowPlaceMemory
