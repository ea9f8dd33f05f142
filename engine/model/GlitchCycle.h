#pragma once

#include <array>
#include <cstdint>

namespace engine {

// The "Glitch" look's offsets by frame: a nine-step cycle, so the look
// repeats every nine frames. Both rendering paths read it, so that they
// glitch alike.
struct GlitchStep
{
    float pointOffsetY; // where the sliding band starts, a fraction of the height
    float colorOffset;  // the channel split, a fraction of the width
};

// The step of frame n: row ((n mod 9) + 9) mod 9, so negative numbers count
// back from row 0.
inline GlitchStep glitchStepOfFrame(std::int64_t index)
{
    static constexpr std::array<GlitchStep, 9> kCycle{{
        {1.0f, 0.0f},
        {0.965f, 0.03f},
        {0.9f, 0.01f},
        {0.9f, 0.02f},
        {0.9f, 0.05f},
        {0.6f, 0.055f},
        {0.8f, 0.03f},
        {0.5f, 0.02f},
        {0.5f, 0.025f},
    }};
    const auto steps = std::int64_t(kCycle.size());
    return kCycle[std::size_t(((index % steps) + steps) % steps)];
}

} // namespace engine
