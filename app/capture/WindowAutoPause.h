#pragma once

#include <atomic>

namespace app {

// When a window recording asks its owner to pause or resume by itself: once
// when the recorded window disappears while the recording runs, and once when
// it shows again while the recording is paused. The owner decides what to do;
// the request only tells it. A mark remembers the open pause request; it is
// one for the whole process, so while one recording waits for its hidden
// window no other recording asks again.
//
// Thread-safe: the mark is taken and cleared atomically. The mark outlives
// every instance (it is the process-wide one, or one the caller owns).
class WindowAutoPause
{
public:
    enum class Request { None, Pause, Resume };

    explicit WindowAutoPause(std::atomic<bool>& mark = processMark()) : m_mark(mark) {}

    // The request for one look at the window; it sets the mark on Pause and
    // clears it on Resume.
    Request requestFor(bool hidden, bool paused);
    // A recording starts with no open request.
    void clear() { m_mark = false; }
    bool isMarked() const { return m_mark; }

    static std::atomic<bool>& processMark();

private:
    std::atomic<bool>& m_mark;
};

} // namespace app
