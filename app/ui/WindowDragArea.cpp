#include "app/ui/WindowDragArea.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace app {

namespace {

class DragFilter : public QObject
{
public:
    explicit DragFilter(QWidget* area) : QObject(area) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* area = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton)
                return false;
            QWindow* handle = area->window()->windowHandle();
            if (handle && handle->startSystemMove())
                return true;
            m_offset = mouse->globalPosition().toPoint() - area->window()->pos();
            m_dragging = true;
            return true;
        }
        case QEvent::MouseMove:
            if (!m_dragging)
                return false;
            area->window()->move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - m_offset);
            return true;
        case QEvent::MouseButtonRelease:
            m_dragging = false;
            return false;
        default:
            return false;
        }
    }

private:
    QPoint m_offset;
    bool m_dragging = false;
};

} // namespace

void WindowDragArea::install(QWidget* area)
{
    area->installEventFilter(new DragFilter(area));
}

} // namespace app
