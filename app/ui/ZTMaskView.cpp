#include "app/ui/ZTMaskView.h"

#include <QPointer>

namespace app {

using platform::MouseEventKind;

ZTMaskView::ZTMaskView(QWidget* parent) : QWidget(parent)
{
    QPointer<ZTMaskView> self(this);
    m_monitor = platform::MouseEventMonitor::addLocalMonitor(
        MouseEventKind::LeftDown | MouseEventKind::LeftUp | MouseEventKind::LeftDragged,
        [self](const platform::MouseEvent& event) { return self && self->swallows(event); });
}

bool ZTMaskView::swallows(const platform::MouseEvent& event) const
{
    if (!isVisible() || event.widget != window())
        return false;
    return rect().contains(mapFromGlobal(event.globalPos).toPoint());
}

} // namespace app
