#include "app/recorders/RecorderBarHover.h"

#include <QEvent>
#include <QWidget>

namespace app {

using platform::MouseEvent;
using platform::MouseEventKind;
using platform::MouseEventMonitor;

RecorderBarHover::RecorderBarHover(QWidget* window, Condition menuVisible, Apply apply)
    : QObject(window), m_window(window), m_menuVisible(std::move(menuVisible)), m_apply(std::move(apply))
{
    window->installEventFilter(this);
    QPointer<RecorderBarHover> self(this);
    m_localMonitor =
        MouseEventMonitor::addLocalMonitor(MouseEventKind::Moved, [self](const MouseEvent& event) {
            if (self)
                self->pointerAt(event.globalPos);
            return false;
        });
    m_globalMonitor =
        MouseEventMonitor::addGlobalMonitor(MouseEventKind::LeftDown, [self](const MouseEvent&) {
            if (self)
                self->pointerLeft(true);
        });
}

RecorderBarHover::~RecorderBarHover() = default;

bool RecorderBarHover::barsShown(bool inside, bool menuVisible, bool fullScreen)
{
    return inside || menuVisible || fullScreen;
}

bool RecorderBarHover::pointerInside(QPointF globalPos, const QRect& frame)
{
    const QPointF relative = globalPos - QPointF(frame.topLeft());
    return relative.x() >= 0 && relative.y() >= 0 && relative.x() < frame.width() &&
           relative.y() < frame.height();
}

void RecorderBarHover::pointerAt(QPointF globalPos)
{
    if (!m_window)
        return;
    const bool inside = pointerInside(globalPos, m_window->frameGeometry());
    setShown(barsShown(inside, m_menuVisible && m_menuVisible(), m_window->isFullScreen()));
}

void RecorderBarHover::pointerLeft(bool inOtherProgram)
{
    if (!m_window)
        return;
    const bool fullScreen = !inOtherProgram && m_window->isFullScreen();
    setShown(barsShown(false, m_menuVisible && m_menuVisible(), fullScreen));
}

bool RecorderBarHover::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        if (event->type() == QEvent::Leave)
            pointerLeft(false);
        else if (event->type() == QEvent::Enter)
            setShown(true);
    }
    return QObject::eventFilter(watched, event);
}

void RecorderBarHover::setShown(bool shown)
{
    m_shown = shown;
    if (m_apply)
        m_apply(shown);
}

} // namespace app
