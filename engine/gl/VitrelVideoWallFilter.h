#pragma once

#include "engine/gl/VitrelTileWallFilter.h"

namespace engine {

// The whole picture in each of 2 x 2 tiles (filter type 38).
class VitrelVideoWallFilter : public VitrelTileWallFilter
{
public:
    VitrelVideoWallFilter() : VitrelTileWallFilter(2) {}
};

} // namespace engine
