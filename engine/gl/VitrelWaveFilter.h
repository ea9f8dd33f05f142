#pragma once

#include "engine/gl/VitrelEffectFilter.h"

namespace engine {

// The picture rippled by three waves across each direction (filter type 34).
class VitrelWaveFilter : public VitrelEffectFilter
{
public:
    VitrelWaveFilter();
};

} // namespace engine
