#pragma once

#include "platform/ui/MouseEventMonitor.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRect>

#include <functional>

class QWidget;

namespace app {

// The hover rule of the recorder windows: their title bar and control bar
// show while the pointer is over the window, while its setting menu is open
// or while it is in full screen, and hide otherwise. The pointer is followed
// by a monitor of this program's pointer moves; X11 reports no moves over
// other programs, so the window's leave event counts as a move outside it,
// and the global monitor's stand-in event when the program loses activation
// as a move in another program (where full screen does not hold the bars).
//
// `apply` hears each change of state (true: show). The hover belongs to its
// window (a Qt child) and holds it weakly. Main thread only.
class RecorderBarHover : public QObject
{
    Q_OBJECT

public:
    using Apply = std::function<void(bool shown)>;
    using Condition = std::function<bool()>;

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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setShown(bool shown);

    QPointer<QWidget> m_window;
    Condition m_menuVisible;
    Apply m_apply;
    bool m_shown = true;
    platform::MouseMonitorToken m_localMonitor;
    platform::MouseMonitorToken m_globalMonitor;
};

} // namespace app
