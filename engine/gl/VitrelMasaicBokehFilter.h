#pragma once

#include "engine/gl/VitrelMosaicPatternFilter.h"

namespace engine {

// The mosaic of soft discs that fade into the darkened picture.
class VitrelMasaicBokehFilter : public VitrelMosaicPatternFilter
{
public:
    VitrelMasaicBokehFilter() : VitrelMosaicPatternFilter(Pattern::Bokeh) {}
};

} // namespace engine
