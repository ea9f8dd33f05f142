#pragma once

#include "engine/metal/MatrixLook.h"

namespace engine {

// The "Sky" look (filter type 8, kernel "MetalImageCustomFilter08"): its
// base's brightness, contrast amount and colour matrix with cooler shadows.
// Its recipe: brightness 10/255, contrast 15/255, hue turned by -20
// degrees, saturation 1.2, brightness factor 0.95.
class QVMetalImageCustomFilter08 : public MatrixLook
{
public:
    QVMetalImageCustomFilter08();
};

} // namespace engine
