#pragma once

#include "platform/media/PixelBuffer.h"

#include <vector>

namespace platform::media {

// One picture from a capture source. `time` is on the session clock
// (seconds since the session was made).
struct VideoSample
{
    PixelBufferPtr buffer;
    double time = 0;
};

// Sound from a capture source: interleaved 32-bit float samples.
struct AudioSample
{
    std::vector<float> samples; // frames × channels
    int channels = 0;
    int sampleRate = 0;
    double time = 0; // of the first frame, on the session clock

    int frameCount() const { return channels > 0 ? int(samples.size()) / channels : 0; }
};

} // namespace platform::media
