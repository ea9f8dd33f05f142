#pragma once

#include <QFlags>
#include <QPointF>
#include <QPointer>

#include <functional>
#include <memory>

class QWidget;
class QWindow;

namespace platform {

// Left-button and pointer-move events seen before any window dispatches them.
//
// A local monitor sees every such event of this application, once per event,
// before the window that receives it hands it to its widgets, and may consume
// it. A global monitor stands in for events of other programs, which X11 does
// not show us: it hears a left-button press (with no window) whenever this
// application loses activation, which is what a click into another program
// does. Moves over other programs are not reported.
//
// Main thread only. Handlers may add or remove monitors, their own included.
enum class MouseEventKind {
    LeftDown = 0x1,
    LeftUp = 0x2,
    LeftDragged = 0x4,
    Moved = 0x8,
};
Q_DECLARE_FLAGS(MouseEventKinds, MouseEventKind)
Q_DECLARE_OPERATORS_FOR_FLAGS(MouseEventKinds)

struct MouseEvent
{
    MouseEventKind kind = MouseEventKind::LeftDown;
    // The window that receives the event; null for the stand-in events of a
    // global monitor.
    QWindow* window = nullptr;
    // Its top-level widget, when it is one of ours.
    QPointer<QWidget> widget;
    // Position in the window, top-left origin; the global position for
    // events without a window.
    QPointF windowPos;
    QPointF globalPos;
};

// Keeps a monitor installed; destroying or resetting it removes the monitor.
class MouseMonitorToken
{
public:
    MouseMonitorToken() = default;
    MouseMonitorToken(MouseMonitorToken&&) noexcept = default;
    MouseMonitorToken& operator=(MouseMonitorToken&& other) noexcept;
    MouseMonitorToken(const MouseMonitorToken&) = delete;
    MouseMonitorToken& operator=(const MouseMonitorToken&) = delete;
    ~MouseMonitorToken();

    void reset();
    bool isActive() const;

    struct Entry;

private:
    friend class MouseEventMonitor;
    explicit MouseMonitorToken(std::shared_ptr<Entry> entry);
    std::shared_ptr<Entry> m_entry;
};

class MouseEventMonitor
{
public:
    // Answer true to consume the event: its window then never sees it.
    using LocalHandler = std::function<bool(const MouseEvent&)>;
    using GlobalHandler = std::function<void(const MouseEvent&)>;

    [[nodiscard]] static MouseMonitorToken addLocalMonitor(MouseEventKinds kinds, LocalHandler handler);
    [[nodiscard]] static MouseMonitorToken addGlobalMonitor(MouseEventKinds kinds, GlobalHandler handler);
};

} // namespace platform
