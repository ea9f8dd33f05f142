#pragma once

#include "engine/gl/VitrelMosaicPatternFilter.h"

namespace engine {

// The mosaic of hexagonal cells.
class VitrelMasaicHexagonFilter : public VitrelMosaicPatternFilter
{
public:
    VitrelMasaicHexagonFilter() : VitrelMosaicPatternFilter(Pattern::Hexagon) {}
};

} // namespace engine
