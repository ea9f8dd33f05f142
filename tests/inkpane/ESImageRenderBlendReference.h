#pragma once

#include <algorithm>
#include <array>
#include <optional>

// What the canvas renderer's blend programs compute for one pixel, written
// out on the CPU from the modes' definitions, to hold the shaders against.
// Colours are premultiplied RGBA from 0 to 1.
namespace imagerenderreference {

using Rgba = std::array<float, 4>;

inline Rgba scaled(Rgba c, float k)
{
    for (float& v : c)
        v *= k;
    return c;
}

inline float mixed(float a, float b, float t)
{
    return a * (1 - t) + b * t;
}

// The result for the canvas pixel, or nothing where the program leaves it
// alone. `blendType` as the renderer takes it: 3 and unknown types are normal.
inline std::optional<Rgba> blend(int blendType, Rgba bg, Rgba line, Rgba sub, bool useSub, float opacity)
{
    enum { Normal = 1, Replace = 2, Behind = 4, Erase = 5, Tarnish = 6, Brightness = 7, Multiply = 8, Reset = 9 };
    if (blendType < Normal || blendType > Reset || blendType == 3)
        blendType = Normal;

    if (blendType == Reset)
        return bg;
    if (blendType == Normal) {
        if (useSub)
            line = scaled(line, sub[3]);
        line = scaled(line, opacity);
        Rgba out;
        for (int i = 0; i < 4; ++i)
            out[i] = bg[i] * (1 - line[3]) + line[i];
        return out;
    }
    if (blendType == Replace) {
        if (useSub) {
            if (sub[3] < 0.001f)
                return std::nullopt;
            line = scaled(line, sub[3]);
        }
        return scaled(line, opacity);
    }

    const float floor = blendType == Multiply ? 0.0001f : 0.001f;
    if (line[3] < floor)
        return std::nullopt;
    if (useSub) {
        if (sub[3] < floor)
            return std::nullopt;
        line = scaled(line, sub[3]);
    }
    line = scaled(line, opacity);
    if (line[3] < 0.0001f)
        return std::nullopt;

    Rgba out;
    switch (blendType) {
    case Behind:
        for (int i = 0; i < 4; ++i)
            out[i] = line[i] * (1 - bg[3]) + bg[i];
        break;
    case Erase:
        out = scaled(bg, 1 - line[3]);
        break;
    case Tarnish: {
        const float ra = bg[3] * (1 - line[3]) + line[3];
        for (int i = 0; i < 3; ++i)
            out[i] = std::min(1 - bg[3] + bg[i], 1 - line[3] + line[i]) - (1 - ra);
        out[3] = ra;
        break;
    }
    case Brightness:
        for (int i = 0; i < 3; ++i)
            out[i] = std::max(line[i], bg[i]);
        out[3] = mixed(bg[3], 1, line[3]);
        break;
    default: { // multiply
        const float ra = mixed(bg[3], 1, line[3]);
        for (int i = 0; i < 3; ++i)
            out[i] = (1 - bg[3] + bg[i]) * (1 - line[3] + line[i]) - (1 - ra);
        out[3] = ra;
        break;
    }
    }
    return out;
}

} // namespace imagerenderreference
