#include "engine/views/PlayTickSchedule.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

namespace engine {

PlayTickSchedule::PlayTickSchedule()
    : PlayTickSchedule(
          [] { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); })
{
}

PlayTickSchedule::PlayTickSchedule(Clock clock) : m_clock(std::move(clock)) {}

void PlayTickSchedule::start(double interval)
{
    m_startTime = m_clock();
    m_interval = interval;
    m_taken = 0;
}

int PlayTickSchedule::takeDueTicks()
{
    if (!(m_interval > 0))
        return 1;
    const auto due = static_cast<long long>(std::floor((m_clock() - m_startTime) / m_interval));
    const long long ticks = std::max(1LL, due - m_taken);
    m_taken += ticks;
    return int(ticks);
}

} // namespace engine
