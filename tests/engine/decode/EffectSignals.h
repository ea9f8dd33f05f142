#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

namespace vdtest {

// Test sounds for the audio effects, as floats in [-1, 1] and as 16-bit samples.
struct EffectSignals
{
    static std::vector<float> sine(double frequency, double amplitude, std::size_t count,
                                   int sampleRate = 44100)
    {
        std::vector<float> samples(count);
        for (std::size_t i = 0; i < count; ++i)
            samples[i] =
                float(amplitude * std::sin(2.0 * std::numbers::pi * frequency * double(i) / sampleRate));
        return samples;
    }

    static std::vector<float> whiteNoise(double amplitude, std::size_t count, unsigned seed = 7)
    {
        std::mt19937 generator(seed);
        std::uniform_real_distribution<double> uniform(-amplitude, amplitude);
        std::vector<float> samples(count);
        for (float& sample : samples)
            sample = float(uniform(generator));
        return samples;
    }

    static std::vector<std::int16_t> toSixteenBit(const std::vector<float>& samples)
    {
        std::vector<std::int16_t> out(samples.size());
        for (std::size_t i = 0; i < samples.size(); ++i)
            out[i] = std::int16_t(std::lrint(samples[i] * 32767.0f));
        return out;
    }

    static std::vector<float> toFloat(const std::vector<std::int16_t>& samples)
    {
        std::vector<float> out(samples.size());
        for (std::size_t i = 0; i < samples.size(); ++i)
            out[i] = float(samples[i]) / 32768.0f;
        return out;
    }

    static double decibels(double ratio) { return 20.0 * std::log10(ratio); }
};

} // namespace vdtest
