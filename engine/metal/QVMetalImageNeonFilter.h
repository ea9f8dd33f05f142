#pragma once

#include "engine/metal/QVMetalImageOutput.h"

namespace engine {

// Glowing edges on black (filter type 30, kernel "MetalImageNeonFilter"); no parameters.
class QVMetalImageNeonFilter : public QVMetalImageOutput
{
public:
    bool loadCPS() override;
};

} // namespace engine
