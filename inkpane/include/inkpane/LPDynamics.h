#pragma once

#include "inkpane/InkpaneExport.h"
#include "inkpane/LPTypes.h"

#include <cstdint>
#include <functional>

// Brush dynamics: the rules that vary each stamp of a stroke (scatter, copies
// per point, size, rotation, roundness, texture tip, colour, hue, saturation,
// brightness, opacity and flow). Each takes the stamp as the stroke trace made
// it, the brush's setting, a jitter amount (its tingle), the stamp's running
// index in the stroke and a control triple saying how pressure, altitude and
// speed act on the quantity.
//
// Every rule exists as a function value (positionTingleBlock, ...) and as a
// plain function (PositionTingle, ...); the two differ only where noted. The
// direction and scatter rules remember values between calls (one set per
// form), and the debug mode is module-wide: call them from the drawing
// thread only.

namespace inkpane {

// Colours with channels from 0 to 1; the hue is a fraction of the full turn.
struct RgbType
{
    float r = 0;
    float g = 0;
    float b = 0;
};

struct HsvType
{
    float h = 0;
    float s = 0;
    float v = 0;
};

INKPANE_EXPORT RgbType RgbTypeMake(float r, float g, float b);
INKPANE_EXPORT HsvType HsvTypeMake(float h, float s, float v);
INKPANE_EXPORT HsvType Rgb_to_Hsv(RgbType rgb);
INKPANE_EXPORT RgbType Hsv_to_Rgb(HsvType hsv);

// In the debug mode the rules draw their random numbers from fixed tables, so
// a stroke renders the same way every time.
INKPANE_EXPORT extern bool _isDebug;
INKPANE_EXPORT void SetDebugModel(bool isDebug);
// The entries of the fixed tables at index & 1023: floats from 0.0011 to
// 0.9995 and integers from 2 to 1023.
INKPANE_EXPORT float PreRandD(uint64_t index);
INKPANE_EXPORT int PreRandI(uint64_t index);

// Function values.
// Size jitter: size - (size - smallest) * random * tingle.
INKPANE_EXPORT extern const std::function<float(float size, float smallest, float tingle)> radiusTingleBlock;
// The direction from `from` to `to` in radians; the remembered angle when the
// two nearly coincide.
INKPANE_EXPORT extern const std::function<float(LPPosition from, LPPosition to)> radianBlock;
// Scatter across the stroke direction.
INKPANE_EXPORT extern const std::function<LPPosition(LPPoint stamp, float distribution, bool twoAxes,
                                                     int64_t index, float direction, LPControlParams control)>
    positionTingleBlock;
// Copies per point; 0 means the point is skipped.
INKPANE_EXPORT extern const std::function<uint32_t(LPPoint stamp, uint32_t count, float tingle,
                                                   uint64_t index, LPControlParams control)>
    distributionCountTingleBlock;
INKPANE_EXPORT extern const std::function<RgbType(LPPoint stamp, RgbType foreground, RgbType background,
                                                  float tingle, uint64_t index, LPControlParams control)>
    colorTingleBlock;
INKPANE_EXPORT extern const std::function<RgbType(RgbType color, float hueTingle, float saturationTingle,
                                                  float brightnessTingle)>
    hsvTingleBlock;
INKPANE_EXPORT extern const std::function<float(LPPoint stamp, float baseRadian, float direction,
                                                float tingle, bool followDirection, uint64_t index,
                                                LPControlParams control)>
    radianTingleBlock;
INKPANE_EXPORT extern const std::function<float(LPPoint stamp, float roundness, float tingle,
                                                float smallestRoundness, uint64_t index,
                                                LPControlParams control)>
    roundnessTingleBlock;
// The index of the texture tip; the caller treats one beyond its tips as 0.
INKPANE_EXPORT extern const std::function<uint32_t(LPPoint stamp, uint32_t numberOfTextures, bool randomTip,
                                                   uint64_t index, LPControlParams control)>
    textureIndexTingleBlock;
// Opacity by mode: 1 fades out and 2 fades in over `fadeLength` stamps, 3 to
// 10 follow the control triple's fields, any other keeps the opacity.
INKPANE_EXPORT extern const std::function<float(float opacity, float tingle, uint32_t mode,
                                                int32_t fadeLength, float smallestOpacity, uint64_t index,
                                                LPControlParams control)>
    opacityTingleBlock;
INKPANE_EXPORT extern const std::function<float(LPPoint stamp, float flow, float tingle, float decay,
                                                float smallestFlow, float largestFlow, uint64_t index,
                                                LPControlParams control)>
    flowTingleBlock;

// Plain functions: the same rules, with these differences. PositionTingle
// draws its angle in both modes and scales the one-axis offset by its cosine;
// RoundnessTingle pulls towards a random number once; DistributionCountTingle
// answers 1 at once for a count of 1; FlowTingle's pressure factor spans the
// smallest to the largest flow; HSVTingle computes the hue offset in double
// precision; Radian remembers its own angle.
INKPANE_EXPORT float RadiusTingle(float size, float smallest, float tingle);
INKPANE_EXPORT float Radian(LPPosition from, LPPosition to);
INKPANE_EXPORT LPPosition PositionTingle(LPPoint stamp, float distribution, bool twoAxes, int64_t index,
                                         float direction, LPControlParams control);
INKPANE_EXPORT uint32_t DistributionCountTingle(LPPoint stamp, uint32_t count, float tingle, uint64_t index,
                                                LPControlParams control);
INKPANE_EXPORT RgbType ColorTingle(LPPoint stamp, RgbType foreground, RgbType background, float tingle,
                                   uint64_t index, LPControlParams control);
INKPANE_EXPORT RgbType HSVTingle(RgbType color, float hueTingle, float saturationTingle,
                                 float brightnessTingle);
INKPANE_EXPORT float RadianTingle(LPPoint stamp, float baseRadian, float direction, float tingle,
                                  bool followDirection, uint64_t index, LPControlParams control);
INKPANE_EXPORT float RoundnessTingle(LPPoint stamp, float roundness, float tingle, float smallestRoundness,
                                     uint64_t index, LPControlParams control);
INKPANE_EXPORT uint32_t TextureIndexTingle(LPPoint stamp, uint32_t numberOfTextures, bool randomTip,
                                           uint64_t index, LPControlParams control);
INKPANE_EXPORT float OpacityTingle(float opacity, float tingle, uint32_t mode, uint64_t fadeLength,
                                   float smallestOpacity, uint64_t index, LPControlParams control);
INKPANE_EXPORT float FlowTingle(LPPoint stamp, float flow, float tingle, float decay, float smallestFlow,
                                float largestFlow, uint64_t index, LPControlParams control);

} // namespace inkpane
