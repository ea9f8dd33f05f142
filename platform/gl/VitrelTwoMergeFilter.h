#pragma once

#include "platform/gl/VitrelAlphaBlendFilter.h"

namespace platform::gl {

// Lays the second input over the first by the second's alpha, the first
// input's alpha kept: input 1 at texture location 0, input 2 at location 1.
// Colours are taken as they are, not premultiplied, as the compute path's
// merge node takes them, so that a clip whose background colour was removed
// (transparent, its colour left in place) shows the tracks beneath it
// unchanged on both paths.
class VitrelTwoMergeFilter : public VitrelAlphaBlendFilter
{
public:
    VitrelTwoMergeFilter() { setMix(1.0f); }
};

} // namespace platform::gl
