#pragma once

#include "platform/ui/MouseEventMonitor.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRect>

#include <functional>
#include <optional>

class QWidget;

namespace app {

// The hover rule of the recorder windows: their title bar and control bar
// show while the pointer is over the window, while its setting menu is open
// or while it is in full screen, and hide otherwise. The pointer is followed
// by a monitor of this program's pointer moves; X11 reports no moves over
// other programs, so the window's leave event counts as a move outside it,
// and the global monitor's stand-in event when the program loses activation
// as a move in another program (where full screen does not hold the bars).
// A window may also have the bars hide a while after the pointer last moved
// in full screen, where nothing else would take them off the picture; a move
// brings them back.
//
// `apply` hears each change of state (true: show). The hover belongs to its
// window (a Qt child) and holds it weakly. Main thread only.
class RecorderBarHover : public QObject
{
    Q_OBJECT

public:
    using Apply = std::function<void(bool shown)>;
    using Condition = std::function<bool()>;
    // Runs `block` on the main thread `seconds` from now.
    using Schedule = std::function<void(double seconds, std::function<void()> block)>;

    RecorderBarHover(QWidget* window, Condition menuVisible, Apply apply);
    ~RecorderBarHover() override;

    // The rule: whether the bars show for a pointer inside or not.
    static bool barsShown(bool inside, bool menuVisible, bool fullScreen);
    // Whether `globalPos` lies in `frame` (a window's frame in global terms).
    static bool pointerInside(QPointF globalPos, const QRect& frame);

    bool isShown() const { return m_shown; }
    // The pointer moved to `globalPos` in this program.
    void pointerAt(QPointF globalPos);
    // The pointer left the window; `inOtherProgram`: for another program,
    // where full screen does not hold the bars.
    void pointerLeft(bool inOtherProgram);

    // In full screen the bars also hide `seconds` after the pointer last
    // moved (or the window went full screen), and `idle` hears it after
    // they did.
    void hideWhenIdleInFullScreen(double seconds, std::function<void()> idle);
    // How the idle hide waits: the main queue's delayed call unless a test
    // runs the waits itself.
    void setSchedule(Schedule schedule);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setShown(bool shown);
    // The pointer moved: the idle hide starts its wait over.
    void moved();
    void hideIdle(quint64 move);

    QPointer<QWidget> m_window;
    Condition m_menuVisible;
    Apply m_apply;
    bool m_shown = true;
    std::optional<double> m_idleSeconds;
    std::function<void()> m_idle;
    Schedule m_schedule;
    // Counts the moves: a wait that a later move started over ends in nothing.
    quint64 m_moves = 0;
    platform::MouseMonitorToken m_localMonitor;
    platform::MouseMonitorToken m_globalMonitor;
};

} // namespace app
