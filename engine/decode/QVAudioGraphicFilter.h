#pragma once

#include <array>
#include <cstdint>

namespace engine {

// One band of the graphic equaliser: a peaking biquad (the cookbook peaking
// equaliser in transposed direct form II) around a centre frequency with
// Q = 1. The coefficients follow from the gain handed to every sample, so a
// gain change takes effect at the next sample. Two state slots let one band
// carry two independent signals.
//
// Plain value owned by one effect processor; not thread-safe.
struct QVAudioGraphicFilter
{
    static constexpr int kSlots = 2;

    QVAudioGraphicFilter(std::int32_t centreFrequency, float sampleRate);

    // Recomputes w0 for a new rate; alpha keeps its set-up value.
    void setSampleRate(float sampleRate);
    // One sample through the band at `gainDb`, on state slot `slot` (0 or 1).
    float process(float x, float gainDb, int slot);

    float Q = 1.0f;
    std::int32_t frequency = 0;
    float w0 = 0;
    float alpha = 0;
    float A = 1;
    float b0 = 0, b1 = 0, b2 = 0, a0 = 0, a1 = 0, a2 = 0;
    float y = 0;
    std::array<float, kSlots> z1{};
    std::array<float, kSlots> z2{};
};

} // namespace engine
