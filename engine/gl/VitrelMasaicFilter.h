#pragma once

#include "engine/gl/VitrelMosaicPatternFilter.h"

namespace engine {

// The mosaic of square cells.
class VitrelMasaicFilter : public VitrelMosaicPatternFilter
{
public:
    VitrelMasaicFilter() : VitrelMosaicPatternFilter(Pattern::Pixel) {}
};

} // namespace engine
