#pragma once

#include <chrono>

namespace app {

// Seconds on this process's monotonic clock, from an origin of its own. A
// mirrored picture carries the moment its packet arrived on this clock, and
// the recording keeps its time on it, so that the two compare however late
// the picture is decoded. Thread-safe.
inline double steadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace app
