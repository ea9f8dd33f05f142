#include "inkpane/LPDynamics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace inkpane {

bool _isDebug = false;

namespace {

constexpr float kDynamicsPi = 3.14159265358979323846f;
constexpr uint64_t kDynamicsTableMask = 1023;

// The random tables of the debug mode: chosen first entries, then fixed
// numbers from a small linear congruential generator, lowest + 0 to span - 1,
// divided by `divisor`.
template <typename T, size_t N>
constexpr std::array<T, 1024> dynamicsMakeTable(const T (&first)[N], uint32_t seed, uint32_t lowest,
                                                uint32_t span, T divisor)
{
    std::array<T, 1024> table{};
    uint32_t x = seed;
    for (size_t i = 0; i < table.size(); ++i) {
        x = x * 1664525u + 1013904223u;
        table[i] = i < N ? first[i] : static_cast<T>(lowest + (x >> 8) % span) / divisor;
    }
    return table;
}

constexpr float kDynamicsFirstFloats[] = {0.3965f, 0.8405f, 0.3533f, 0.4466f,
                                          0.3187f, 0.8864f, 0.0156f, 0.5841f};
constexpr int kDynamicsFirstInts[] = {423, 753, 217, 42, 898, 712, 728, 510};

// Four decimal places from 0.0011 to 0.9995.
constexpr std::array<float, 1024> FloatValue =
    dynamicsMakeTable(kDynamicsFirstFloats, 0x1F2E3D4Cu, 11, 9985, 10000.0f);
// From 2 to 1023.
constexpr std::array<int, 1024> IntValue = dynamicsMakeTable(kDynamicsFirstInts, 0x5A17C0DEu, 2, 1022, 1);

// The function values and the plain functions differ in a few details; each
// rule is written once and told which form it serves.
enum class DynamicsForm { Block, Plain };

// What the direction and scatter rules remember between calls, one set per form.
struct DynamicsMemory
{
    float radian = 0.0f;
    LPPosition lastPosition;
    uint64_t pIndex = 0;
};

DynamicsMemory& dynamicsMemory(DynamicsForm form)
{
    static DynamicsMemory block;
    static DynamicsMemory plain;
    return form == DynamicsForm::Block ? block : plain;
}

float dynamicsClamp(float v, float lo, float hi)
{
    return std::min(std::max(v, lo), hi);
}

// A fresh random number from 0 to 1, whatever the mode.
float dynamicsFresh()
{
    return static_cast<float>(std::fabs(drand48()));
}

// The random number of a stamp index: the table's in the debug mode.
float dynamicsRandom(uint64_t index)
{
    return _isDebug ? PreRandD(index) : dynamicsFresh();
}

// How strongly the pressure moves a value: a positive strength lets it grow
// with the pressure, a negative one shrink.
float dynamicsPressureGain(float pressure, float strength)
{
    const float c = std::cos(pressure * kDynamicsPi / 2.0f);
    return strength < 0.0f ? c : 1.0f - c;
}

bool dynamicsHasPressure(const LPPoint& stamp, const LPControlParams& control)
{
    return control.pressure != 0.0f && stamp.params.pressure != -1.0f;
}

float dynamicsSpeedStep(float w, const LPPoint& stamp, const LPControlParams& control)
{
    const float cs = control.speed;
    if (cs == 0.0f)
        return w;
    const float root = std::sqrt(stamp.params.speed);
    const float gain = cs < 0.0f ? 1.0f - root : root;
    const float lo = (1.0f - std::fabs(cs)) * w;
    return lo + gain * (w - lo);
}

float dynamicsAltitudeStep(float w, const LPPoint& stamp, float strength, float span)
{
    const float a = stamp.params.altitude;
    if (strength != 0.0f && a >= 0.7f)
        w += (a - 0.7f) * strength / span;
    return w;
}

// Shapes a value by the stamp's pressure, speed and altitude.
float dynamicsControlResponse(float w, const LPPoint& stamp, const LPControlParams& control)
{
    if (dynamicsHasPressure(stamp, control)) {
        const float lo = (1.0f - std::fabs(control.pressure)) * w;
        w = lo + dynamicsPressureGain(stamp.params.pressure, control.pressure) * (w - lo);
    }
    w = dynamicsClamp(dynamicsSpeedStep(w, stamp, control), 0.0f, 1.0f);
    return dynamicsAltitudeStep(w, stamp, control.altitude, 0.3f);
}

float dynamicsRadiusTingle(float size, float smallest, float tingle)
{
    return size - (size - smallest) * dynamicsFresh() * tingle;
}

float dynamicsRadian(LPPosition from, LPPosition to, DynamicsForm form)
{
    float& remembered = dynamicsMemory(form).radian;
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    if (std::fabs(dx) >= 0.00001f) {
        remembered = std::atan(dy / dx);
        if (dx < -0.00001f)
            remembered -= kDynamicsPi;
    } else if (dy < -0.00001f) {
        remembered = -kDynamicsPi / 2.0f;
    } else if (dy > 0.00001f) {
        remembered = kDynamicsPi / 2.0f;
    }
    return remembered;
}

LPPosition dynamicsPosition(LPPoint stamp, float distribution, bool twoAxes, int64_t index, float direction,
                            LPControlParams control, DynamicsForm form)
{
    const auto i = static_cast<uint64_t>(index);
    const float amount = (dynamicsRandom(i) - 0.5f) * distribution * stamp.size *
                         dynamicsControlResponse(1.0f, stamp, control);
    // Copies of one point are spread by different table entries.
    DynamicsMemory& memory = dynamicsMemory(form);
    const LPPosition p = stamp.position;
    if (p.x == memory.lastPosition.x && p.y == memory.lastPosition.y) {
        ++memory.pIndex;
    } else {
        memory.pIndex = 0;
        memory.lastPosition = p;
    }
    float theta = 0.0f;
    if (twoAxes || form == DynamicsForm::Plain) {
        const uint64_t k = 64 * memory.pIndex;
        theta = 2.0f * kDynamicsPi * (_isDebug ? PreRandD(k + i) : dynamicsFresh());
    }
    if (twoAxes)
        return {p.x + amount * std::sin(direction + theta), p.y + amount * std::cos(direction + theta)};
    const float across = form == DynamicsForm::Plain ? amount * std::cos(theta) : amount;
    return {p.x + across * std::sin(direction), p.y + across * std::cos(direction)};
}

uint32_t dynamicsDistributionCount(LPPoint stamp, uint32_t count, float tingle, uint64_t index,
                                   LPControlParams control, DynamicsForm form)
{
    if (form == DynamicsForm::Plain && count == 1)
        return 1;
    const float f = dynamicsControlResponse(1.0f, stamp, control);
    int64_t copies = 1 + std::lround(f * (static_cast<float>(count) - 1.0f));
    if (tingle >= 0.00001f)
        copies += std::lround((dynamicsRandom(index) - 0.5f) * static_cast<float>(copies) * 2.0f * tingle);
    return static_cast<uint32_t>(std::max<int64_t>(copies, 0));
}

RgbType dynamicsColor(LPPoint stamp, RgbType foreground, RgbType background, float tingle, uint64_t index,
                      LPControlParams control)
{
    float t = tingle > 0.00001f ? dynamicsRandom(index) * tingle : 1.0f;
    t = dynamicsControlResponse(t, stamp, control);
    return {foreground.r * t + background.r * (1.0f - t), foreground.g * t + background.g * (1.0f - t),
            foreground.b * t + background.b * (1.0f - t)};
}

RgbType dynamicsHsv(RgbType color, float hueTingle, float saturationTingle, float brightnessTingle,
                    DynamicsForm form)
{
    HsvType hsv = Rgb_to_Hsv(color);
    if (hueTingle > 0.00001f) {
        if (form == DynamicsForm::Plain)
            hsv.h = static_cast<float>(hsv.h + (std::fabs(drand48()) - 0.5) * hueTingle);
        else
            hsv.h += (dynamicsFresh() - 0.5f) * hueTingle;
        if (hsv.h >= 1.0f)
            hsv.h -= 1.0f;
        else if (hsv.h < 0.0f)
            hsv.h += 1.0f;
    }
    if (saturationTingle > 0.00001f)
        hsv.s += (dynamicsFresh() - hsv.s) * saturationTingle;
    if (brightnessTingle > 0.00001f)
        hsv.v += (dynamicsFresh() - hsv.v) * brightnessTingle;
    return Hsv_to_Rgb(hsv);
}

float dynamicsRadianTingle(LPPoint stamp, float baseRadian, float direction, float tingle,
                           bool followDirection, uint64_t index, LPControlParams control)
{
    if (followDirection)
        return baseRadian + direction;
    float angle = baseRadian + 2.0f * kDynamicsPi * dynamicsControlResponse(1.0f, stamp, control);
    if (tingle > 0.00001f)
        angle += (dynamicsRandom(index) - 0.5f) * 2.0f * tingle * kDynamicsPi;
    return angle;
}

float dynamicsRoundness(LPPoint stamp, float roundness, float tingle, uint64_t index, LPControlParams control,
                        DynamicsForm form)
{
    const float f = dynamicsClamp(dynamicsControlResponse(1.0f, stamp, control), 0.0f, 1.0f);
    // A response of 0.5 keeps the setting, 1 gives fully round, 0 flat.
    float e = f >= 0.5f ? roundness + 2.0f * (f - 0.5f) * (1.0f - roundness)
                        : roundness - 2.0f * (0.5f - f) * roundness;
    if (tingle >= 0.00001f) {
        const int pulls = form == DynamicsForm::Block ? 2 : 1;
        for (int pull = 0; pull < pulls; ++pull)
            e += (dynamicsRandom(index) - e) * roundness * tingle;
    }
    return e;
}

uint32_t dynamicsTextureIndex(LPPoint stamp, uint32_t numberOfTextures, bool randomTip, uint64_t index,
                              LPControlParams control)
{
    const float last = static_cast<float>(numberOfTextures) - 1.0f;
    const float weight =
        randomTip ? dynamicsRandom(index) : 1.0f - dynamicsControlResponse(1.0f, stamp, control);
    return static_cast<uint32_t>(std::max(0L, std::lround(weight * last)));
}

float dynamicsOpacity(float opacity, float tingle, uint32_t mode, double fadeLength, float smallest,
                      uint64_t index, LPControlParams control)
{
    // How far the fade has come at this stamp; a fade over no stamps is done at once.
    const double faded =
        fadeLength > 0.0 ? std::min(static_cast<double>(index) - 1.0, fadeLength) / fadeLength : 1.0;
    const float range = opacity - smallest;
    const float c1 = control.pressure;
    const float c2 = control.altitude;
    const float c3 = control.speed;
    float o = opacity;
    switch (mode) {
    case 1:
        o = static_cast<float>(opacity - faded * range);
        break;
    case 2:
        o = static_cast<float>(smallest + faded * range);
        break;
    case 3:
        o = smallest + range * std::min(c3, c1);
        break;
    case 4:
        o = smallest + range * (1.0f - std::min(c3, c1));
        break;
    case 5:
        o = smallest + range * std::min(c3, c2);
        break;
    case 6:
        o = smallest + range * (1.0f - std::min(c3, c2));
        break;
    case 7:
        o = smallest + range * c1;
        break;
    case 8:
        o = smallest + range * (1.0f - c1);
        break;
    case 9:
        o = smallest + range * c2;
        break;
    case 10:
        o = smallest + range * (1.0f - c2);
        break;
    default:
        break;
    }
    if (tingle >= 0.00001f) {
        // Uniformly from o - q to min(o + q, 1).
        const float q = tingle * o;
        o = o - q + dynamicsRandom(index) * (q + std::min(q, 1.0f - o));
    }
    return o;
}

float dynamicsFlow(LPPoint stamp, float flow, float tingle, float decay, float smallest, float largest,
                   uint64_t index, LPControlParams control, DynamicsForm form)
{
    if (tingle >= 0.00001f) {
        const float q = tingle * flow;
        flow = flow - q + dynamicsRandom(index) * (q + std::min(q, 1.0f - flow));
    }
    flow = dynamicsClamp(flow, 0.0f, 1.0f);
    // The flow fades to nothing over the first `decay` stamps.
    if (decay > 1.0f)
        return flow * std::max(0.0f, decay - static_cast<float>(index)) / decay;
    float k = 1.0f;
    if (dynamicsHasPressure(stamp, control)) {
        const float from = form == DynamicsForm::Plain ? smallest : 1.0f - std::fabs(control.pressure);
        k = from + dynamicsPressureGain(stamp.params.pressure, control.pressure) * (largest - from);
    }
    k = dynamicsClamp(dynamicsSpeedStep(k, stamp, control), smallest, largest);
    // A high pen lowers the flow for a positive strength.
    k = dynamicsClamp(dynamicsAltitudeStep(k, stamp, control.altitude, -0.3f), smallest, largest);
    return flow * k;
}

} // namespace

RgbType RgbTypeMake(float r, float g, float b)
{
    return {r, g, b};
}

HsvType HsvTypeMake(float h, float s, float v)
{
    return {h, s, v};
}

HsvType Rgb_to_Hsv(RgbType rgb)
{
    const float largest = std::max({rgb.r, rgb.g, rgb.b});
    const float smallest = std::min({rgb.r, rgb.g, rgb.b});
    if (largest == smallest)
        return {0.0f, 0.0f, largest};
    float d = 0.0f;
    float sector = 0.0f;
    if (rgb.r == smallest) {
        d = rgb.g - rgb.b;
        sector = 3.0f;
    } else if (rgb.g == smallest) {
        d = rgb.b - rgb.r;
        sector = 5.0f;
    } else {
        d = rgb.r - rgb.g;
        sector = 1.0f;
    }
    const float span = largest - smallest;
    return {(sector - d / span) / 6.0f, span / largest, largest};
}

RgbType Hsv_to_Rgb(HsvType hsv)
{
    float h = 6.0f * hsv.h;
    if (h == 0.0f)
        h = 0.01f;
    const float sector = std::floor(h);
    float f = h - sector;
    const auto n = static_cast<long>(sector);
    if (n % 2 == 0)
        f = 1.0f - f;
    const float v = hsv.v;
    const float x = v * (1.0f - hsv.s);
    const float y = v * (1.0f - hsv.s * f);
    switch (n) {
    case 0:
    case 6:
        return {v, y, x};
    case 1:
        return {y, v, x};
    case 2:
        return {x, v, y};
    case 3:
        return {x, y, v};
    case 4:
        return {y, x, v};
    case 5:
        return {v, x, y};
    default:
        return {0.0f, 0.0f, 0.0f};
    }
}

void SetDebugModel(bool isDebug)
{
    _isDebug = isDebug;
}

float PreRandD(uint64_t index)
{
    return FloatValue[index & kDynamicsTableMask];
}

int PreRandI(uint64_t index)
{
    return IntValue[index & kDynamicsTableMask];
}

const std::function<float(float, float, float)> radiusTingleBlock = dynamicsRadiusTingle;

const std::function<float(LPPosition, LPPosition)> radianBlock = [](LPPosition from, LPPosition to) {
    return dynamicsRadian(from, to, DynamicsForm::Block);
};

const std::function<LPPosition(LPPoint, float, bool, int64_t, float, LPControlParams)> positionTingleBlock =
    [](LPPoint stamp, float distribution, bool twoAxes, int64_t index, float direction,
       LPControlParams control) {
        return dynamicsPosition(stamp, distribution, twoAxes, index, direction, control, DynamicsForm::Block);
    };

const std::function<uint32_t(LPPoint, uint32_t, float, uint64_t, LPControlParams)>
    distributionCountTingleBlock =
        [](LPPoint stamp, uint32_t count, float tingle, uint64_t index, LPControlParams control) {
            return dynamicsDistributionCount(stamp, count, tingle, index, control, DynamicsForm::Block);
        };

const std::function<RgbType(LPPoint, RgbType, RgbType, float, uint64_t, LPControlParams)> colorTingleBlock =
    dynamicsColor;

const std::function<RgbType(RgbType, float, float, float)> hsvTingleBlock =
    [](RgbType color, float hueTingle, float saturationTingle, float brightnessTingle) {
        return dynamicsHsv(color, hueTingle, saturationTingle, brightnessTingle, DynamicsForm::Block);
    };

const std::function<float(LPPoint, float, float, float, bool, uint64_t, LPControlParams)> radianTingleBlock =
    dynamicsRadianTingle;

const std::function<float(LPPoint, float, float, float, uint64_t, LPControlParams)> roundnessTingleBlock =
    [](LPPoint stamp, float roundness, float tingle, float, uint64_t index, LPControlParams control) {
        return dynamicsRoundness(stamp, roundness, tingle, index, control, DynamicsForm::Block);
    };

const std::function<uint32_t(LPPoint, uint32_t, bool, uint64_t, LPControlParams)> textureIndexTingleBlock =
    dynamicsTextureIndex;

const std::function<float(float, float, uint32_t, int32_t, float, uint64_t, LPControlParams)>
    opacityTingleBlock = [](float opacity, float tingle, uint32_t mode, int32_t fadeLength, float smallest,
                            uint64_t index, LPControlParams control) {
        return dynamicsOpacity(opacity, tingle, mode, fadeLength, smallest, index, control);
    };

const std::function<float(LPPoint, float, float, float, float, float, uint64_t, LPControlParams)>
    flowTingleBlock = [](LPPoint stamp, float flow, float tingle, float decay, float smallest, float largest,
                         uint64_t index, LPControlParams control) {
        return dynamicsFlow(stamp, flow, tingle, decay, smallest, largest, index, control,
                            DynamicsForm::Block);
    };

float RadiusTingle(float size, float smallest, float tingle)
{
    return dynamicsRadiusTingle(size, smallest, tingle);
}

float Radian(LPPosition from, LPPosition to)
{
    return dynamicsRadian(from, to, DynamicsForm::Plain);
}

LPPosition PositionTingle(LPPoint stamp, float distribution, bool twoAxes, int64_t index, float direction,
                          LPControlParams control)
{
    return dynamicsPosition(stamp, distribution, twoAxes, index, direction, control, DynamicsForm::Plain);
}

uint32_t DistributionCountTingle(LPPoint stamp, uint32_t count, float tingle, uint64_t index,
                                 LPControlParams control)
{
    return dynamicsDistributionCount(stamp, count, tingle, index, control, DynamicsForm::Plain);
}

RgbType ColorTingle(LPPoint stamp, RgbType foreground, RgbType background, float tingle, uint64_t index,
                    LPControlParams control)
{
    return dynamicsColor(stamp, foreground, background, tingle, index, control);
}

RgbType HSVTingle(RgbType color, float hueTingle, float saturationTingle, float brightnessTingle)
{
    return dynamicsHsv(color, hueTingle, saturationTingle, brightnessTingle, DynamicsForm::Plain);
}

float RadianTingle(LPPoint stamp, float baseRadian, float direction, float tingle, bool followDirection,
                   uint64_t index, LPControlParams control)
{
    return dynamicsRadianTingle(stamp, baseRadian, direction, tingle, followDirection, index, control);
}

float RoundnessTingle(LPPoint stamp, float roundness, float tingle, float, uint64_t index,
                      LPControlParams control)
{
    return dynamicsRoundness(stamp, roundness, tingle, index, control, DynamicsForm::Plain);
}

uint32_t TextureIndexTingle(LPPoint stamp, uint32_t numberOfTextures, bool randomTip, uint64_t index,
                            LPControlParams control)
{
    return dynamicsTextureIndex(stamp, numberOfTextures, randomTip, index, control);
}

float OpacityTingle(float opacity, float tingle, uint32_t mode, uint64_t fadeLength, float smallestOpacity,
                    uint64_t index, LPControlParams control)
{
    return dynamicsOpacity(opacity, tingle, mode, static_cast<double>(fadeLength), smallestOpacity, index,
                           control);
}

float FlowTingle(LPPoint stamp, float flow, float tingle, float decay, float smallestFlow, float largestFlow,
                 uint64_t index, LPControlParams control)
{
    return dynamicsFlow(stamp, flow, tingle, decay, smallestFlow, largestFlow, index, control,
                        DynamicsForm::Plain);
}

} // namespace inkpane
