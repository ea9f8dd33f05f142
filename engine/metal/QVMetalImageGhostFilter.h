#pragma once

#include "engine/metal/QVMetalImageOutput.h"

namespace engine {

// A double image, a faint copy shifted right and down (filter type 31, kernel "MetalImageFilterGhost"); no parameters.
class QVMetalImageGhostFilter : public QVMetalImageOutput
{
public:
    bool loadCPS() override;
};

} // namespace engine
