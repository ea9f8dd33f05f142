#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace engine {

// The sample table of the Gaussian background blur: offsets (a, b) in input
// pixels with normalised weights, one row of constant a after another, and
// its encoding for the kernel. A plain value; any thread.
class GaussianSampleTable
{
public:
    struct Sample
    {
        float a = 0;
        float b = 0;
        float weight = 0;
    };

    // Bytes of one record in the kernel's table: a, b, weight, 4 unused.
    static constexpr int kRecordLength = 16;
    // The widest table has rows from -kWidestHalfWidth to kWidestHalfWidth
    // (1025 rows of 1025, 16.8 MB): a wider one would take minutes a frame.
    static constexpr float kWidestHalfWidth = 512.0f;

    // The table of a blur radius r: half width R = 5 r, weights
    // exp(-(a^2 + b^2) / 2R^2) / (2 pi R^2) normalised to a sum of 1, for
    // a, b = -R, -R + 1, ... up to R. A negative radius gives no samples; a
    // radius whose weights cannot be normalised (0) gives the one sample
    // (0, 0) of weight 1; R is kept to kWidestHalfWidth at most.
    static GaussianSampleTable withRadius(float radius);

    const std::vector<Sample>& samples() const { return m_samples; }
    std::int32_t count() const { return std::int32_t(m_samples.size()); }
    // The records for the kernel (little-endian floats, the last 4 bytes of
    // each zero).
    QByteArray records() const;

private:
    std::vector<Sample> m_samples;
};

} // namespace engine
