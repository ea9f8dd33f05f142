#pragma once

#include "engine/gl/VitrelMosaicPatternFilter.h"

namespace engine {

// The mosaic of cells four times as tall as they are wide.
class VitrelMasaicVerticalFilter : public VitrelMosaicPatternFilter
{
public:
    VitrelMasaicVerticalFilter() : VitrelMosaicPatternFilter(Pattern::Vertical) {}
};

} // namespace engine
