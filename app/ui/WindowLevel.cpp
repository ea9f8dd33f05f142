#include "app/ui/WindowLevel.h"

#include <QWidget>

namespace app {

namespace {
const char* const kLevelProperty = "vdWindowLevel";
}

void setWindowLevel(QWidget* window, int level)
{
    window->setProperty(kLevelProperty, level);
    const bool onTop = level > kNormalWindowLevel;
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop)
        return;
    const bool visible = window->isVisible();
    const QRect geometry = window->geometry();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (visible) {
        window->setGeometry(geometry);
        window->show();
    }
}

int windowLevel(const QWidget* window)
{
    return window->property(kLevelProperty).toInt();
}

} // namespace app
