#pragma once

#include <QPoint>

#include <functional>
#include <memory>

namespace platform {

// Reports pointer activity anywhere on the X display (XInput2 raw events on
// the root window), with the pointer position in root pixels: button presses
// alone, or presses, releases and motion. Raw events reach the monitor
// whichever window holds the pointer and whatever shape it has.
// The callback runs on the monitor's own thread. Start and stop from one
// thread; stop() and the destructor wait for the thread to end.
class ClickMonitor
{
public:
    using Handler = std::function<void(QPoint position, int button)>;

    struct PointerEvent
    {
        enum class Kind { Press, Release, Motion };
        Kind kind = Kind::Motion;
        QPoint position;             // root pixels
        int button = 0;              // the button pressed or released; 0 for motion
        bool leftButtonDown = false; // the left button is held after the event
    };
    using PointerHandler = std::function<void(const PointerEvent& event)>;

    ClickMonitor();
    ~ClickMonitor();
    ClickMonitor(const ClickMonitor&) = delete;
    ClickMonitor& operator=(const ClickMonitor&) = delete;

    // Button presses only. False when there is no display or no XInput2; the
    // monitor stays stopped.
    bool start(Handler handler);
    // Presses, releases and motion, as start().
    bool startPointerEvents(PointerHandler handler);
    void stop();
    bool isRunning() const;

private:
    bool startSelecting(uint32_t eventMask, PointerHandler handler);

    struct State;
    std::unique_ptr<State> d;
};

} // namespace platform
