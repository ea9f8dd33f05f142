#pragma once

#include "engine/gl/VitrelEffectFilter.h"

namespace engine {

// The whole picture repeated in n x n tiles; the TV wall and the video wall
// differ only in n.
class VitrelTileWallFilter : public VitrelEffectFilter
{
protected:
    explicit VitrelTileWallFilter(int tilesPerSide);
};

} // namespace engine
