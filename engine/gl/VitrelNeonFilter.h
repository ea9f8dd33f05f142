#pragma once

#include "engine/gl/VitrelEffectFilter.h"

namespace engine {

// The picture's edges glowing in their own colours on black (filter type 30).
class VitrelNeonFilter : public VitrelEffectFilter
{
public:
    VitrelNeonFilter();
};

} // namespace engine
