#pragma once

// CPU versions of the crop, mirror, blend and lookup kernels, pixel for
// pixel, each following the formula stated at the top of its kernel file.

#include "MetalTestSupport.h"

#include <QColor>
#include <QImage>
#include <QRectF>

#include <cmath>
#include <functional>
#include <utility>

namespace references {

using vdtest::metal::Rgba;

inline Rgba mixRgba(const Rgba& x, const Rgba& y, float t)
{
    return {x[0] + (y[0] - x[0]) * t, x[1] + (y[1] - x[1]) * t, x[2] + (y[2] - x[2]) * t,
            x[3] + (y[3] - x[3]) * t};
}

// A sample as the kernels see it: a missing texture reads (0, 0, 0, 1).
inline Rgba sampleOrEmpty(const QImage& image, float u, float v)
{
    return image.isNull() ? Rgba{0, 0, 0, 1} : vdtest::metal::sampleBilinear(image, u, v);
}

struct TailoringSettings
{
    QRectF cropRect{0, 0, 1, 1};
    bool autoFit = false;
    float rotation = 0;
    QImage mask;
};

// The crop kernel's output of `input` at `size`.
inline QImage tailoringReference(const QImage& input, const TailoringSettings& settings, QSize size)
{
    const float inW = float(input.width());
    const float inH = float(input.height());
    const float x0 = float(settings.cropRect.x()) * inW;
    const float y0 = float(settings.cropRect.y()) * inH;
    const float cw = float(settings.cropRect.width()) * inW;
    const float ch = float(settings.cropRect.height()) * inH;
    const float c = std::cos(settings.rotation);
    const float s = std::sin(settings.rotation);
    const float boxW = std::abs(cw * c) + std::abs(ch * s);
    const float boxH = std::abs(cw * s) + std::abs(ch * c);
    float sx = float(size.width()) / boxW;
    float sy = float(size.height()) / boxH;
    if (settings.autoFit)
        sx = sy = std::min(sx, sy);
    const float kx = std::hypot(sx * c, sy * s);
    const float ky = std::hypot(sx * s, sy * c);
    return vdtest::metal::cpuImage(size, [&](int px, int py) -> Rgba {
        if (boxW <= 0 || boxH <= 0)
            return {0, 0, 0, 0};
        const float ux = (float(px) + 0.5f - float(size.width()) / 2) / sx;
        const float uy = (float(py) + 0.5f - float(size.height()) / 2) / sy;
        const float qx = ux * c - uy * s;
        const float qy = ux * s + uy * c;
        const Rgba colour =
            vdtest::metal::sampleBilinear(input, (x0 + cw / 2 + qx) / inW, (y0 + ch / 2 + qy) / inH);
        const float coverage = std::clamp((cw / 2 - std::abs(qx)) * kx + 0.5f, 0.0f, 1.0f) *
                               std::clamp((ch / 2 - std::abs(qy)) * ky + 0.5f, 0.0f, 1.0f);
        const auto [u, v] = vdtest::metal::pixelCentre(px, py, size);
        const float mask = sampleOrEmpty(settings.mask, u, v)[3];
        return {colour[0] * coverage, colour[1] * coverage, colour[2] * coverage,
                colour[3] * coverage * mask};
    });
}

// The mirror kernel's output of `input` at its own size.
inline QImage flipReference(const QImage& input, bool vertical, bool horizontal)
{
    return vdtest::metal::cpuImage(input.size(), [&](int x, int y) {
        return vdtest::metal::texel(input, horizontal ? input.width() - 1 - x : x,
                                    vertical ? input.height() - 1 - y : y);
    });
}

// The blend kernel's output at `size`.
inline QImage alphaBlendReference(const QImage& first, const QImage& second, float mix, QSize size)
{
    return vdtest::metal::cpuImage(size, [&](int x, int y) {
        const auto [u, v] = vdtest::metal::pixelCentre(x, y, size);
        const Rgba a = vdtest::metal::sampleBilinear(first, u, v);
        const Rgba b = sampleOrEmpty(second, u, v);
        const Rgba blended = mixRgba(a, b, b[3] * mix);
        return Rgba{blended[0], blended[1], blended[2], a[3]};
    });
}

// A 512 x 512 lookup table of 8 x 8 tiles whose entry for the levels
// (red, green, blue), each 0...63, `entry` gives.
inline QImage lookupTable(const std::function<QColor(int red, int green, int blue)>& entry)
{
    QImage table(512, 512, QImage::Format_ARGB32);
    for (int y = 0; y < 512; ++y) {
        for (int x = 0; x < 512; ++x)
            table.setPixel(x, y, entry(x % 64, y % 64, (y / 64) * 8 + x / 64).rgba());
    }
    return table;
}

inline int lookupLevelByte(int level)
{
    return int(std::lround(level * 255.0 / 63.0));
}

// The table that gives every colour back.
inline QImage identityLookupTable()
{
    return lookupTable([](int red, int green, int blue) {
        return QColor(lookupLevelByte(red), lookupLevelByte(green), lookupLevelByte(blue));
    });
}

// The lookup kernel's output of `input` through `table` (none: the input).
inline QImage lookupReference(const QImage& input, const QImage& table, float intensity)
{
    const auto tileOrigin = [](float level) {
        const float row = std::floor(level / 8);
        return std::pair{(level - row * 8) / 8, row / 8};
    };
    return vdtest::metal::cpuImage(input.size(), [&](int x, int y) {
        const Rgba c = vdtest::metal::texel(input, x, y);
        if (table.isNull())
            return c;
        const float blue = c[2] * 63;
        const float insideX = (0.5f + 63 * c[0]) / 512;
        const float insideY = (0.5f + 63 * c[1]) / 512;
        const auto [lowerX, lowerY] = tileOrigin(std::floor(blue));
        const auto [upperX, upperY] = tileOrigin(std::ceil(blue));
        const Rgba looked = mixRgba(vdtest::metal::sampleBilinear(table, lowerX + insideX, lowerY + insideY),
                                    vdtest::metal::sampleBilinear(table, upperX + insideX, upperY + insideY),
                                    blue - std::floor(blue));
        return mixRgba(c, Rgba{looked[0], looked[1], looked[2], c[3]}, intensity);
    });
}

} // namespace references
