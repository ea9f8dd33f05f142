#include "platform/media/SoundClock.h"

namespace platform::media {

double SoundClock::blockTime(double arrival, int frames, int rate)
{
    if (rate <= 0)
        return arrival;
    if (m_rate > 0 && rate != m_rate) {
        // A new format starts a new count.
        m_counted = 0;
        m_anchors.clear();
    }
    m_rate = rate;
    const double anchor = arrival - double(m_counted + frames) / rate;
    // Keep the window's minimum at the front: a later block that allows an
    // earlier anchor makes the ones before it irrelevant.
    while (!m_anchors.empty() && m_anchors.back().second >= anchor)
        m_anchors.pop_back();
    m_anchors.emplace_back(arrival, anchor);
    while (m_anchors.front().first < arrival - kWindow)
        m_anchors.pop_front();
    const double time = m_anchors.front().second + double(m_counted) / rate;
    m_counted += frames;
    return time;
}

} // namespace platform::media
