#pragma once

#include "engine/gl/VitrelEffectFilter.h"

namespace engine {

// "Beautiful" (filter type 21): skin smoothed by an edge-preserving mean
// and blended back towards the picture where an edge mask finds edges.
class VitrelBeautifyFilter : public VitrelEffectFilter
{
public:
    VitrelBeautifyFilter();
};

} // namespace engine
