#pragma once

#include "engine/gl/VitrelEffectFilter.h"

namespace engine {

// A grey relief of the brightness change across the diagonal, lit from
// the top left (filter type 22).
class VitrelReliefFilter : public VitrelEffectFilter
{
public:
    VitrelReliefFilter();
};

} // namespace engine
