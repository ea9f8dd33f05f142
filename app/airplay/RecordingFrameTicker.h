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
//
// Main thread only; owned by the window, one per recording.
class RecordingFrameTicker
{
public:
    static constexpr double kTickInterval = 0.05;
    // Main queue.
    using SecondsChanged = std::function<void(unsigned long seconds)>;

    RecordingFrameTicker(std::shared_ptr<RecordingFrameClock> clock, AVEncoderPtr encoder,
                         SecondsChanged secondsChanged);
    // Ticks no more; the stop's pictures are not handed on.
    ~RecordingFrameTicker();
    RecordingFrameTicker(const RecordingFrameTicker&) = delete;
    RecordingFrameTicker& operator=(const RecordingFrameTicker&) = delete;

    // Starts the clock and ticks, the first time at once.
    void start();
    // Waits for a running tick, then hands the stop's pictures to the movie;
    // no tick follows.
    void stop();

private:
    struct Run;
    static void tick(const std::shared_ptr<Run>& run);

    std::shared_ptr<Run> m_run;
};

} // namespace app
