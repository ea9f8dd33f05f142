#pragma once

#include <cstdint>

namespace engine {

class QVSource;

// The transition a clip draws on its own picture at a time: inside the
// window of its head transition (its first `duration` seconds) or of its
// tail transition (its last), the transition's type and its progress
// (`aspect`, below 1); elsewhere type 0 at aspect 1. Blending transitions
// need the neighbouring clip's picture and the last-only type runs at the
// tail only, so on a clip alone they give type 0.
struct ClipTransitionWindow
{
    std::int32_t transitionType = 0;
    double aspect = 1;

    // `clipTime` in seconds from the clip's start.
    static ClipTransitionWindow atClipTime(const QVSource& clip, double clipTime);
};

} // namespace engine
