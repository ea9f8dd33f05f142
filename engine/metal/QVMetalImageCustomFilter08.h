#pragma once

#include "engine/metal/QVMetalImageCustomFilter02.h"

namespace engine {

// The "Sky" look (filter type 8, kernel "MetalImageCustomFilter08"): its
// base's brightness, contrast amount and colour matrix with cooler shadows.
// After its base's load it sets, in order: brightness 0, contrast 1,
// intensity 1, the identity matrix, brightness 10/255, contrast 15/255, hue
// turned by -20 degrees, saturation 1.2, brightness factor 0.95.
class QVMetalImageCustomFilter08 : public QVMetalImageCustomFilter02
{
public:
    QVMetalImageCustomFilter08();

    bool loadCPS() override;
};

} // namespace engine
