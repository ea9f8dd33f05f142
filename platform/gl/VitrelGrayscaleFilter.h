#pragma once

#include "platform/gl/VitrelColorMatrixFilter.h"

namespace platform::gl {

// Grey by the colour matrices' luminance weights, as the compute path's
// grey-scale node: l = 0.3 r + 0.59 g + 0.11 b, out = (l, l, l, a).
class VitrelGrayscaleFilter : public VitrelColorMatrixFilter
{
public:
    VitrelGrayscaleFilter();
};

} // namespace platform::gl
