#pragma once

namespace engine {

// The time of a frame as the filter graph passes it along: seconds, or the
// invalid time when a frame has none (a still picture). The nodes hand it on
// unchanged and never read it.
struct MediaTime
{
    double seconds = 0;
    bool valid = false;

    static MediaTime invalid() { return {}; }
    static MediaTime fromSeconds(double value) { return {value, true}; }
};

} // namespace engine
