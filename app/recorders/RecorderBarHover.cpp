#include "app/recorders/RecorderBarHover.h"

#include "platform/foundation/Dispatch.h"

#include <QEvent>
#include <QWidget>

namespace app {

using platform::MouseEvent;
using platform::MouseEventKind;
using platform::MouseEventMonitor;

RecorderBarHover::RecorderBarHover(QWidget* window, Condition menuVisible, Apply apply)
    : QObject(window), m_window(window), m_menuVisible(std::move(menuVisible)), m_apply(std::move(apply)),
      m_schedule([](double seconds, std::function<void()> block) {
          platform::Dispatch::after(seconds, std::move(block));
      })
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
    moved();
}

void RecorderBarHover::pointerLeft(bool inOtherProgram)
{
    if (!m_window)
        return;
    const bool fullScreen = !inOtherProgram && m_window->isFullScreen();
    setShown(barsShown(false, m_menuVisible && m_menuVisible(), fullScreen));
    moved();
}

void RecorderBarHover::hideWhenIdleInFullScreen(double seconds, std::function<void()> idle)
{
    m_idleSeconds = seconds;
    m_idle = std::move(idle);
}

void RecorderBarHover::setSchedule(Schedule schedule)
{
    m_schedule = std::move(schedule);
}

void RecorderBarHover::moved()
{
    const quint64 move = ++m_moves;
    if (!m_idleSeconds || !m_window || !m_window->isFullScreen())
        return;
    QPointer<RecorderBarHover> self(this);
    m_schedule(*m_idleSeconds, [self, move] {
        if (self)
            self->hideIdle(move);
    });
}

void RecorderBarHover::hideIdle(quint64 move)
{
    // Only the wait of the last move hides, and only a window still in full screen.
    if (move != m_moves || !m_window || !m_window->isFullScreen())
        return;
    setShown(false);
    if (m_idle)
        m_idle();
}

bool RecorderBarHover::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        if (event->type() == QEvent::Leave) {
            pointerLeft(false);
        } else if (event->type() == QEvent::Enter) {
            setShown(true);
            moved();
        } else if (event->type() == QEvent::WindowStateChange) {
            // Going full screen starts the idle wait as a move does; leaving
            // it lets a waiting hide lapse.
            moved();
        }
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
