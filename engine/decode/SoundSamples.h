#pragma once

#include <soundtouch/STTypes.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace engine {

// The sound processor works in floats in [-1, 1]; the decoder's sound is
// signed 16-bit. These convert at the processor's edges. Thread-safe.
static_assert(std::is_same_v<soundtouch::SAMPLETYPE, float>);

inline std::int16_t sampleFromProcessorFloat(float value)
{
    return std::int16_t(std::clamp(std::lrint(value * 32768.0f), -32768L, 32767L));
}

inline void samplesToProcessorFloats(const std::int16_t* samples, std::size_t count, float* out)
{
    std::transform(samples, samples + count, out, [](std::int16_t value) { return float(value) / 32768.0f; });
}

inline void processorFloatsToSamples(const float* values, std::size_t count, std::int16_t* out)
{
    std::transform(values, values + count, out, sampleFromProcessorFloat);
}

} // namespace engine
