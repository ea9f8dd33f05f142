#pragma once

#include "engine/gl/VitrelMosaicPatternFilter.h"

namespace engine {

// The mosaic of round cells: discs with darkened corners between them.
class VitrelMasaicRoundFilter : public VitrelMosaicPatternFilter
{
public:
    VitrelMasaicRoundFilter() : VitrelMosaicPatternFilter(Pattern::Round) {}
};

} // namespace engine
