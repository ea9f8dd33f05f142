#pragma once

#include "engine/gl/VitrelMosaicPatternFilter.h"

namespace engine {

// The mosaic of cells four times as wide as they are tall.
class VitrelMasaicHorizentalFilter : public VitrelMosaicPatternFilter
{
public:
    VitrelMasaicHorizentalFilter() : VitrelMosaicPatternFilter(Pattern::Horizontal) {}
};

} // namespace engine
