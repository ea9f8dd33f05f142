#pragma once

#include "engine/gl/VitrelEffectFilter.h"

namespace engine {

// The picture upside down (filter type 26).
class VitrelFlipFilter : public VitrelEffectFilter
{
public:
    VitrelFlipFilter();
};

} // namespace engine
