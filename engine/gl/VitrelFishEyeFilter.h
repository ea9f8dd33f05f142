#pragma once

#include "engine/gl/VitrelEffectFilter.h"

namespace engine {

// The centre magnified twice, the corners kept in place (filter type 33).
class VitrelFishEyeFilter : public VitrelEffectFilter
{
public:
    VitrelFishEyeFilter();
};

} // namespace engine
