#include "app/capture/WindowAutoPause.h"

namespace app {

WindowAutoPause::Request WindowAutoPause::requestFor(bool hidden, bool paused)
{
    bool marked = false;
    if (hidden && !paused && m_mark.compare_exchange_strong(marked, true))
        return Request::Pause;
    marked = true;
    if (!hidden && paused && m_mark.compare_exchange_strong(marked, false))
        return Request::Resume;
    return Request::None;
}

std::atomic<bool>& WindowAutoPause::processMark()
{
    static std::atomic<bool> mark = false;
    return mark;
}

} // namespace app
