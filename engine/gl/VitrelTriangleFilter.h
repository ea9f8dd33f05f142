#pragma once

#include "engine/gl/VitrelEffectFilter.h"

namespace engine {

// A kaleidoscope of twelve mirrored triangles about the centre, each showing
// the wedge of the picture between 0 and 30 degrees (filter type 29).
class VitrelTriangleFilter : public VitrelEffectFilter
{
public:
    VitrelTriangleFilter();
};

} // namespace engine
