#pragma once

#include <QPoint>

#include <functional>
#include <memory>

namespace platform {

// Reports pointer button presses anywhere on the X display (XInput2 raw
// events on the root window), with the pointer position in root pixels.
// The callback runs on the monitor's own thread. Start and stop from one
// thread; stop() and the destructor wait for the thread to end.
class ClickMonitor
{
public:
    using Handler = std::function<void(QPoint position, int button)>;

    ClickMonitor();
    ~ClickMonitor();
    ClickMonitor(const ClickMonitor&) = delete;
    ClickMonitor& operator=(const ClickMonitor&) = delete;

    // False when there is no display or no XInput2; the monitor stays stopped.
    bool start(Handler handler);
    void stop();
    bool isRunning() const;

private:
    struct State;
    std::unique_ptr<State> d;
};

} // namespace platform
