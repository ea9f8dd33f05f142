#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

namespace vdtest {

// Measures interleaved float sound in tests: its loudness and its pitch.
struct ToneAnalysis
{
    // Root mean square of one channel.
    static double rms(const std::vector<float>& samples, int channels, int channel = 0)
    {
        double sum = 0;
        size_t count = 0;
        for (size_t i = size_t(channel); i < samples.size(); i += size_t(channels), ++count)
            sum += double(samples[i]) * samples[i];
        return count ? std::sqrt(sum / double(count)) : 0.0;
    }

    // The frequency of the strongest tone, from the upward zero crossings of
    // one channel (good for a single clean tone).
    static double frequency(const std::vector<float>& samples, int channels, int sampleRate, int channel = 0)
    {
        long first = -1, last = -1, crossings = 0;
        const size_t frames = samples.size() / size_t(channels);
        for (size_t f = 1; f < frames; ++f) {
            const float before = samples[(f - 1) * size_t(channels) + size_t(channel)];
            const float now = samples[f * size_t(channels) + size_t(channel)];
            if (before < 0 && now >= 0) {
                if (first < 0)
                    first = long(f);
                last = long(f);
                ++crossings;
            }
        }
        if (crossings < 2)
            return 0.0;
        return double(crossings - 1) * sampleRate / double(last - first);
    }

    // The longest stretch without a gap (32 or more silent frames in a row):
    // a stream that ran dry leaves such gaps, which would skew the pitch.
    static std::vector<float> longestSoundingRun(const std::vector<float>& samples, int channels)
    {
        const size_t frames = samples.size() / size_t(channels);
        size_t bestStart = 0, bestLength = 0, runStart = 0, silent = 0;
        const auto closeRun = [&](size_t end) {
            if (end > runStart && end - runStart > bestLength) {
                bestStart = runStart;
                bestLength = end - runStart;
            }
        };
        for (size_t f = 0; f < frames; ++f) {
            if (std::fabs(samples[f * size_t(channels)]) >= 1e-4f) {
                if (silent >= 32)
                    runStart = f;
                silent = 0;
            } else if (++silent == 32) {
                closeRun(f - 31);
            }
        }
        if (silent < 32)
            closeRun(frames);
        return std::vector<float>(samples.begin() + long(bestStart * size_t(channels)),
                                  samples.begin() + long((bestStart + bestLength) * size_t(channels)));
    }

    // Sine samples, interleaved, the same in every channel.
    static std::vector<float> sine(double frequency, double amplitude, int sampleRate, int channels,
                                   double seconds)
    {
        const size_t frames = size_t(seconds * sampleRate);
        std::vector<float> samples(frames * size_t(channels));
        for (size_t f = 0; f < frames; ++f) {
            const float v = float(amplitude * std::sin(2 * M_PI * frequency * double(f) / sampleRate));
            for (int c = 0; c < channels; ++c)
                samples[f * size_t(channels) + size_t(c)] = v;
        }
        return samples;
    }

    // The whole frequency from `low` to `high` Hz with the most power in one
    // channel, by the spectrum at each: joins in the sound (a trimmed queue,
    // a pause) barely move it, where they would skew the zero crossings.
    static int strongestFrequency(const std::vector<float>& samples, int channels, int sampleRate, int low,
                                  int high, int channel = 0)
    {
        int best = 0;
        double bestPower = -1;
        for (int frequency = low; frequency <= high; ++frequency) {
            const double power = powerAt(samples, channels, sampleRate, frequency, channel);
            if (power > bestPower) {
                bestPower = power;
                best = frequency;
            }
        }
        return best;
    }

    // The amplitude of the sine of `frequency` Hz in one channel, from the
    // spectrum there: tones far apart in one sound are told apart (good
    // over a stretch of many of their cycles).
    static double amplitude(const std::vector<float>& samples, int channels, int sampleRate, double frequency,
                            int channel = 0)
    {
        const size_t frames = samples.size() / size_t(channels);
        if (frames == 0)
            return 0;
        return 2 * std::sqrt(powerAt(samples, channels, sampleRate, frequency, channel)) / double(frames);
    }

private:
    static double powerAt(const std::vector<float>& samples, int channels, int sampleRate, double frequency,
                          int channel)
    {
        const size_t frames = samples.size() / size_t(channels);
        double re = 0;
        double im = 0;
        const double step = 2 * M_PI * frequency / sampleRate;
        for (size_t f = 0; f < frames; ++f) {
            const double v = samples[f * size_t(channels) + size_t(channel)];
            re += v * std::cos(step * double(f));
            im += v * std::sin(step * double(f));
        }
        return re * re + im * im;
    }
};

} // namespace vdtest
