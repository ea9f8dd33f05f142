#pragma once

#include "platform/media/FFmpegHandles.h"
#include "platform/media/PixelBuffer.h"

#include <QSize>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

namespace platform::media {

// A player's decoded pictures, in time order, between its video decoding
// thread and whoever pulls pictures for display. Keeps a few pictures ahead
// of the clock; a pulled picture stays the shown one until a later one is
// due. Every picture keeps a reference on its decoded frame so that a new
// output size can be served without decoding again. Thread-safe.
class PictureQueue
{
public:
    struct Picture
    {
        double time = 0;
        int serial = 0;
        FramePtr source;
        PixelBufferPtr buffer;
        uint64_t id = 0; // set by push()
    };

    explicit PictureQueue(size_t capacity) : m_capacity(capacity) {}

    // A seek began: pictures of other serials are dropped, the shown one stays.
    void restart(int serial);
    // Adds a picture, waiting while the queue is full; `whileWaiting` runs
    // every few milliseconds meanwhile (outside the lock). False when the
    // picture's serial is no longer current or `stop` turned true.
    bool push(Picture picture, const std::function<void()>& whileWaiting, const std::function<bool()>& stop);
    // Drops pictures whose successor is due by `clock`, so that decoding goes
    // on when nobody pulls.
    void prune(double clock);

    bool hasNewPictureForTime(double time) const;
    // The picture due at `time` (the last one not after it; when none is,
    // the first queued unless one of this serial is shown), which becomes
    // the shown one.
    PixelBufferPtr copyPictureForTime(double time, double* displayTime);

    // Replaces every queued or shown buffer that is not `size` (an empty
    // size: the picture's own) with `scale`'s. Scales outside the lock.
    void rescale(QSize size, const std::function<PixelBufferPtr(const AVFrame*, QSize)>& scale);

private:
    static constexpr double kTimeSlack = 1e-3;

    const Picture* dueLocked(double time) const;

    const size_t m_capacity;
    mutable std::mutex m_mutex;
    std::condition_variable m_space;
    std::deque<Picture> m_pictures;
    Picture m_shown;
    uint64_t m_copiedId = 0;
    uint64_t m_nextId = 1;
    int m_serial = 0;
};

} // namespace platform::media
