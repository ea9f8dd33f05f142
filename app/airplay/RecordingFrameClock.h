#pragma once

#include "app/capture/BufferObject.h"
#include "app/capture/MediaTime.h"
#include "platform/foundation/Guarded.h"

#include <QtGlobal>

#include <atomic>
#include <deque>
#include <functional>
#include <vector>

namespace app {

// The AirPlay recording's picture clock. Recorded time runs in slots of
// 1/20 s that follow the wall clock less the pauses, so the movie has a
// variable frame rate of at most 20 a second.
//
// A picture is stamped as it arrives, on the thread that decoded it, with
// the first slot that begins at or after its arrival: the slot from which a
// viewer of the live window sees it. The sound is placed by when it arrived
// too, so the two stay in step however late the ticks that hand the
// pictures on run:
//   - of the pictures stamped with one slot only the newest is kept; the
//     others are dropped and counted, as are the oldest beyond kMaxWaiting;
//   - a tick (every 0.05 s) moves the current slot to the wall clock's and
//     hands on every kept picture whose slot has begun, each at its own
//     slot; a late tick hands on several, an early one (its slot already
//     taken) nothing;
//   - a slot without a new picture holds the last one (it is not handed on
//     again);
//   - at the stop the newest picture is handed on once more at the final
//     slot, so that the movie lasts until the stop.
// The time given is the slot's (value = slot, timescale = 20).
//
// Thread-safe: pictures arrive on the decoder's thread, the ticks come from
// the recording's own queue, start, pause and stop from the main thread.
class RecordingFrameClock
{
public:
    // Seconds from any fixed origin; never goes back.
    using Clock = std::function<double()>;

    // At most this many stamped pictures (half a second of slots) wait for
    // a tick: when the ticks stall longer the oldest are dropped, so decoded
    // pictures never pile up in memory.
    static constexpr size_t kMaxWaiting = 10;

    // A monotonic clock of this process.
    static Clock steadyClock();

    explicit RecordingFrameClock(Clock now = steadyClock());

    // A picture to hand to the movie, at its slot's time.
    struct Frame
    {
        BufferObjectPtr picture;
        MediaTime time;
    };

    // The newest decoded picture; stamped while a recording runs.
    void pictureArrived(const BufferObjectPtr& picture);

    // A new recording starts now: no slot taken, no pause. The newest
    // picture so far is the first slot's.
    void start();

    struct Tick
    {
        // The slot moved on: the shown time may change.
        bool counted = false;
        // What to hand to the encoder, in order.
        std::vector<Frame> frames;
    };
    // One tick of the recording's timer.
    Tick processImage();
    // The stop: the pictures still to hand to the encoder, in order; the
    // current slot moves to the stop's. No picture is stamped after it.
    std::vector<Frame> processFinishedImage();

    // Pausing leaves the paused time out of the recording; ticks while
    // paused do nothing, and a picture that arrives meanwhile is stamped
    // with the slot the recording resumes in.
    void setPaused(bool paused);

    // The current slot: -1 before the first tick.
    qint64 frameIndex() const { return m_frameIndex.load(); }
    // Whole seconds recorded, from the current slot.
    unsigned long seconds() const;
    // The current slot's time on the recording's timeline (0 before the
    // first tick): where a sound segment begins or ends.
    double timelineSeconds() const;
    // Pictures dropped since start() because a newer one took their slot.
    quint64 droppedPictures() const;

private:
    struct Stamped
    {
        qint64 slot = 0;
        BufferObjectPtr picture;
    };
    struct State
    {
        bool running = false;
        BufferObjectPtr newest;
        // Stamped pictures not yet handed on, one per slot, oldest first.
        std::deque<Stamped> waiting;
        qint64 lastFrameIndex = -1;
        double beginRecordTimeInterval = 0;
        double beginPauseTimeInterval = 0;
        double totalPauseTimeInterval = 0;
        bool isPaused = false;
        quint64 dropped = 0;
    };

    // Seconds recorded at `now`, pauses left out.
    static double recordedSeconds(const State& state, double now);
    // Hands on the waiting pictures whose slot is `slot` or earlier.
    static void handOnUpTo(State& state, qint64 slot, std::vector<Frame>& frames);

    Clock m_now;
    platform::Guarded<State> m_state;
    std::atomic<qint64> m_frameIndex{-1};
};

} // namespace app
