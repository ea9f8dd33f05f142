#pragma once

#include "engine/gl/VitrelEffectFilter.h"

namespace engine {

// A faint copy of the picture laid over it, a sixteenth of the picture to
// the right and down (filter type 31).
class VitrelGhostFilter : public VitrelEffectFilter
{
public:
    VitrelGhostFilter();
};

} // namespace engine
