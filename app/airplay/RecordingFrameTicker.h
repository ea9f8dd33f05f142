#pragma once

#include "app/airplay/RecordingFrameClock.h"
#include "app/capture/AVEncoder.h"

#include <functional>
#include <memory>

namespace app {

// Ticks a recording's picture clock on a serial queue of its own and hands
// what each tick places to the movie, so that the main thread neither times
// nor carries the recording's pictures: a busy main thread only delays the
// shown time, and a late tick places the pictures by their stamps all the
// same. The whole seconds recorded reach the main thread as they change.
// After the stop it ticks on until the clock has handed on the pictures
// that arrived before the stop.
//
// Main thread only; owned by the window, one per recording. A stop under
// way finishes also when the ticker is gone.
class RecordingFrameTicker
{
public:
    static constexpr double kTickInterval = 0.05;
    // Main queue.
    using SecondsChanged = std::function<void(unsigned long seconds)>;

    RecordingFrameTicker(std::shared_ptr<RecordingFrameClock> clock, AVEncoderPtr encoder,
                         SecondsChanged secondsChanged);
    // A recording not stopped ticks no more.
    ~RecordingFrameTicker();
    RecordingFrameTicker(const RecordingFrameTicker&) = delete;
    RecordingFrameTicker& operator=(const RecordingFrameTicker&) = delete;

    // Starts the clock and ticks, the first time at once.
    void start();
    // Ends the recording at the clock's current slot; `finished` runs on the
    // main queue once the last pictures went to the movie (the movie may
    // then be finished). The shown time stays as it is.
    void stop(std::function<void()> finished);

private:
    struct Run;
    static void tick(const std::shared_ptr<Run>& run);

    std::shared_ptr<Run> m_run;
    bool m_stopping = false;
};

} // namespace app
