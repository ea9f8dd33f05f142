#include "app/ui/PointerMoves.h"

#include <QObject>
#include <QPointer>

namespace app {

platform::MouseMonitorToken watchPointerMoves(QObject* owner, std::function<void(QPointF)> moved)
{
    return platform::MouseEventMonitor::addLocalMonitor(
        platform::MouseEventKind::Moved | platform::MouseEventKind::LeftDragged,
        [guard = QPointer<QObject>(owner), moved = std::move(moved)](const platform::MouseEvent& event) {
            if (guard)
                moved(event.globalPos);
            return false;
        });
}

} // namespace app
