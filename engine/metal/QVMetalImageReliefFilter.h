#pragma once

#include "engine/metal/QVMetalImageOutput.h"

namespace engine {

// A grey relief lit from the top left (filter type 22, kernel "MetalImageReliefFilter"); no parameters.
class QVMetalImageReliefFilter : public QVMetalImageOutput
{
public:
    bool loadCPS() override;
};

} // namespace engine
