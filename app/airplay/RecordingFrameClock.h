#pragma once

#include "app/capture/BufferObject.h"
#include "app/capture/MediaTime.h"

#include <QtGlobal>

#include <atomic>
#include <functional>
#include <optional>

namespace app {

// The AirPlay recording's picture clock. Recorded time runs in slots of
// 1/20 s that follow the wall clock less the pauses; a tick of the window's
// 0.05 s timer places the latest picture in the current slot, so the movie
// has a variable frame rate of at most 20 a second:
//   - an early tick (its slot already taken) does nothing;
//   - a late tick jumps to the wall clock's slot, skipping the missed ones;
//   - a picture is handed on only when it is another picture than the last
//     one, in a later slot;
//   - at the stop the last picture is handed on once more at the final slot,
//     so that the movie lasts until the stop.
// The time given is the slot's (value = slot, timescale = 20).
//
// Main thread only, except frameIndex(), which any thread may read.
class RecordingFrameClock
{
public:
    // Seconds from any fixed origin; never goes back.
    using Clock = std::function<double()>;

    // A monotonic clock of this process.
    static Clock steadyClock();

    explicit RecordingFrameClock(Clock now = steadyClock());

    // A new recording starts now: no slot taken, no pause, no picture.
    void start();

    struct Tick
    {
        // The slot moved on: the shown time may change.
        bool counted = false;
        // When to hand `picture` to the encoder, if at all.
        std::optional<MediaTime> encodeAt;
    };
    // One tick of the timer with the latest picture (may be none).
    Tick processImage(const BufferObjectPtr& picture);
    // The stop: when to hand `picture` to the encoder a last time, if at all.
    // Forgets the last picture.
    std::optional<MediaTime> processFinishedImage(const BufferObjectPtr& picture);

    // Pausing leaves the paused time out of the recording; ticks while
    // paused do nothing.
    void setPaused(bool paused);
    bool isPaused() const { return m_isPaused; }

    // The current slot: -1 before the first tick.
    qint64 frameIndex() const { return m_frameIndex.load(); }
    // Whole seconds recorded, from the current slot.
    unsigned long seconds() const;
    // The current slot's time on the recording's timeline (0 before the
    // first tick): where a sound segment begins or ends.
    double timelineSeconds() const;

private:
    Clock m_now;
    std::atomic<qint64> m_frameIndex{-1};
    qint64 m_lastFrameIndex = -1;
    BufferObjectPtr m_lastBuffer;
    double m_beginRecordTimeInterval = 0;
    double m_beginPauseTimeInterval = 0;
    double m_totalPauseTimeInterval = 0;
    bool m_isPaused = false;
};

} // namespace app
