#include "engine/metal/GaussianSampleTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

constexpr double kGaussianTwoPi = 6.283185307179586;

// Counts a, b = -R, -R + 1, ... while at most R with the same single-precision
// counter that builds the rows, so that the table is sized before it is filled.
int gaussianRowCount(float halfWidth)
{
    int rows = 0;
    for (float a = -halfWidth; a <= halfWidth; a += 1.0f)
        ++rows;
    return rows;
}

} // namespace

GaussianSampleTable GaussianSampleTable::withRadius(float radius)
{
    GaussianSampleTable table;
    float halfWidth = 5.0f * radius;
    if (halfWidth < -halfWidth || std::isnan(halfWidth))
        return table;
    halfWidth = std::min(halfWidth, kWidestHalfWidth);

    const double twiceVariance = 2.0 * halfWidth * halfWidth;
    const double scale = 1.0 / (kGaussianTwoPi * halfWidth * halfWidth);
    const int rows = gaussianRowCount(halfWidth);
    table.m_samples.reserve(std::size_t(rows) * std::size_t(rows));
    float sum = 0;
    for (float a = -halfWidth; a <= halfWidth; a += 1.0f) {
        for (float b = -halfWidth; b <= halfWidth; b += 1.0f) {
            const float squares = b * b + a * a;
            const float weight = float(std::exp(-double(squares) / twiceVariance) * scale);
            table.m_samples.push_back({a, b, weight});
            sum += weight;
        }
    }
    if (!(sum > 0) || !std::isfinite(sum)) {
        table.m_samples.assign(1, {0.0f, 0.0f, 1.0f});
        return table;
    }
    for (Sample& sample : table.m_samples)
        sample.weight = sample.weight / sum;
    return table;
}

QByteArray GaussianSampleTable::records() const
{
    QByteArray bytes(qsizetype(m_samples.size()) * kRecordLength, '\0');
    char* record = bytes.data();
    for (const Sample& sample : m_samples) {
        const float values[3] = {sample.a, sample.b, sample.weight};
        std::memcpy(record, values, sizeof values);
        record += kRecordLength;
    }
    return bytes;
}

} // namespace engine
