#pragma once

#include <cstdint>

namespace inkpane {

// A point in drawing-buffer pixels.
struct LPPosition
{
    float x = 0;
    float y = 0;
};

// In a stamp: its pressure (0 to 1, or -1 when no pressure is known),
// altitude (0 to 1) and speed value (0 to 1, 1 meaning slow). In a setting:
// the signed strength (-1 to 1) with which each input acts on a quantity,
// 0 meaning no effect.
struct LPControlParams
{
    float pressure = 0;
    float altitude = 0;
    float speed = 0;
};

// One brush stamp: `size` is its full width in buffer pixels.
struct LPPoint
{
    LPPosition position;
    float size = 0;
    LPControlParams params;
};

// A growable array of stamps.
struct LPTrace
{
    LPPoint* points = nullptr;
    uint32_t count = 0;
    uint32_t capacity = 0;
};

} // namespace inkpane
