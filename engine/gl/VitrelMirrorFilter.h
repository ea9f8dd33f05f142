#pragma once

#include "engine/gl/VitrelEffectFilter.h"

namespace engine {

// The left half of the picture, mirrored onto the right half (filter type 27).
class VitrelMirrorFilter : public VitrelEffectFilter
{
public:
    VitrelMirrorFilter();
};

} // namespace engine
