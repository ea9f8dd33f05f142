#pragma once

#include "app/capture/BufferObject.h"
#include "app/capture/MediaTime.h"
#include "platform/foundation/Guarded.h"

#include <QtGlobal>

#include <atomic>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace app {

// The AirPlay recording's picture clock. Recorded time runs in slots of
// 1/20 s that follow the wall clock less the pauses, so the movie has a
// variable frame rate of at most 20 a second.
//
// A picture comes stamped with the moment its packet arrived, and takes the
// first slot that begins at or after that moment: the slot from which a
// viewer of the live window would see it. The sound is placed by when it
// arrived too, so the two stay in step however late the picture was
// decoded and however late the ticks that hand it on run:
//   - of the pictures of one slot only the newest is kept; the others are
//     dropped and counted, as are the oldest beyond kMaxWaiting;
//   - a picture is handed on, at its own slot, once a picture of a later
//     slot came (pictures come in the order their packets arrived), or once
//     no picture came for kStillSeconds (the screen stands still);
//   - a slot without a new picture holds the last one (it is not handed on
//     again); a picture whose slot was handed on already is dropped;
//   - the stop ends the recording at its slot, then waits for the pictures
//     whose packets arrived before it: until one whose packet arrived after
//     it comes, none came for kStillSeconds, or, for a decoder hopelessly
//     behind, kStopWaitSeconds passed. It hands on the newest of them once
//     more at the final slot, so that the movie lasts until the stop.
// The time given is the slot's (value = slot, timescale = 20).
//
// Thread-safe: pictures come on the decoder's queue, the ticks from the
// recording's own queue, start, pause and the stop's request from the main
// thread.
class RecordingFrameClock
{
public:
    // Seconds from any fixed origin; never goes back.
    using Clock = std::function<double()>;

    // At most this many stamped pictures wait to be handed on (a second of
    // slots): beyond that the oldest are dropped, so decoded pictures never
    // pile up in memory when the ticks stall.
    static constexpr size_t kMaxWaiting = 20;
    static constexpr double kStillSeconds = 1.0;
    static constexpr double kStopWaitSeconds = 10.0;

    // steadySeconds(): the clock the session stamps pictures with.
    static Clock steadyClock();

    explicit RecordingFrameClock(Clock now = steadyClock());

    // A picture to hand to the movie, at its slot's time.
    struct Frame
    {
        BufferObjectPtr picture;
        MediaTime time;
    };

    // A decoded picture whose packet arrived at `arrivedAt` (on the clock);
    // stamped while a recording runs or waits for its last pictures.
    void pictureArrived(const BufferObjectPtr& picture, double arrivedAt);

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

    // The stop: the recording ends at the current slot, which
    // timelineSeconds() gives from now on. Ticks count no more.
    void requestStop();
    struct Stop
    {
        // The stop waits no more: nothing follows.
        bool finished = false;
        // What to hand to the encoder, in order.
        std::vector<Frame> frames;
    };
    // A tick while the stop waits for the last pictures.
    Stop processFinishedImage();

    // Pausing leaves the paused time out of the recording: ticks while
    // paused count no slots (they still hand on the pictures from before
    // the pause), and a picture whose packet arrived meanwhile takes the
    // slot the recording resumes in.
    void setPaused(bool paused);

    // The current slot: -1 before the first tick.
    qint64 frameIndex() const { return m_frameIndex.load(); }
    // Whole seconds recorded, from the current slot.
    unsigned long seconds() const;
    // The current slot's time on the recording's timeline (0 before the
    // first tick): where a sound segment begins or ends.
    double timelineSeconds() const;
    // Where `moment` (on the clock) falls on the recording's timeline, the
    // pauses before it left out: where sound that arrived then belongs.
    double timelineSecondsAt(double moment) const;
    // Pictures dropped since start().
    quint64 droppedPictures() const;

private:
    struct Stamped
    {
        qint64 slot = 0;
        BufferObjectPtr picture;
    };
    struct Pause
    {
        double begin = 0;
        std::optional<double> end;
    };
    enum class Phase { Idle, Recording, Stopping };
    struct State
    {
        Phase phase = Phase::Idle;
        BufferObjectPtr newest;
        // Stamped pictures not yet handed on, one per slot, oldest first.
        std::deque<Stamped> waiting;
        qint64 lastFrameIndex = -1;
        double beginRecordTimeInterval = 0;
        std::vector<Pause> pauses;
        // When the last picture came (the recording's start before the
        // first).
        double lastCameAt = 0;
        // The stop: when it was asked for, its slot, whether a picture that
        // arrived after it came.
        double stopRequestedAt = 0;
        qint64 stopSlot = -1;
        bool pastStop = false;
        quint64 dropped = 0;
    };

    // Seconds recorded at `moment`, the pauses until then left out.
    static double recordedSeconds(const State& state, double moment);
    // The slot in which `moment` falls, and the first that begins at or
    // after it.
    static qint64 slotOf(const State& state, double moment);
    static qint64 firstSlotFrom(const State& state, double moment);
    // Hands on the waiting pictures of slot `slot` or earlier.
    static void handOnUpTo(State& state, qint64 slot, std::vector<Frame>& frames);
    // Hands on the waiting pictures of slot `slot` or earlier that are
    // their slot's newest: all but the last, which waits for a follower
    // unless `still`.
    static void handOnFinal(State& state, qint64 slot, bool still, std::vector<Frame>& frames);

    Clock m_now;
    platform::Guarded<State> m_state;
    std::atomic<qint64> m_frameIndex{-1};
};

} // namespace app
