#pragma once

#include "engine/gl/VitrelTileWallFilter.h"

namespace engine {

// The whole picture in each of 3 x 3 tiles (filter type 37).
class VitrelTVWallFilter : public VitrelTileWallFilter
{
public:
    VitrelTVWallFilter() : VitrelTileWallFilter(3) {}
};

} // namespace engine
