#pragma once

#include "engine/gl/VitrelMosaicPatternFilter.h"

namespace engine {

// The mosaic of square cells under a fixed grain.
class VitrelMasaicGrainyFilter : public VitrelMosaicPatternFilter
{
public:
    VitrelMasaicGrainyFilter() : VitrelMosaicPatternFilter(Pattern::Grainy) {}
};

} // namespace engine
