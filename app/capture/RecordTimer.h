#pragma once

#include <QTimer>

#include <functional>
#include <memory>

namespace app {

// The recording clock: ticks every 0.05 s on the main thread and reports the
// wall-clock time since it was started (it has no pause: windows show their
// recorder's own duration, which leaves pauses out). Each tick is delivered
// on the main queue: the whole seconds to `hander`, then the seconds with
// fraction to `RecordFloatTimerHander`. A tick already queued when `stop`
// is called is still delivered. Main thread only.
class RecordTimer
{
public:
    using Hander = std::function<void(unsigned long seconds)>;
    using FloatHander = std::function<void(double seconds)>;

    static constexpr int kIntervalMs = 50;

    static std::unique_ptr<RecordTimer> timer();
    ~RecordTimer();

    // Starting a running clock starts it afresh.
    void startTimerWithBlock(Hander block);
    void setRecordFloatTimerHander(FloatHander hander);
    void stop();
    bool isRunning() const { return m_timer.isActive(); }
    double startTimeInterval() const { return m_startTimeInterval; }

    // One tick.
    void callback();

    // Whole seconds between two instants (seconds since 1970), truncated.
    static unsigned long wholeSeconds(double start, double now);

private:
    RecordTimer();

    QTimer m_timer;
    double m_startTimeInterval = 0;
    std::shared_ptr<Hander> m_hander = std::make_shared<Hander>();
    std::shared_ptr<FloatHander> m_floatHander = std::make_shared<FloatHander>();
};

} // namespace app
