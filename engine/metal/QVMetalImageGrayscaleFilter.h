#pragma once

#include "engine/metal/QVMetalImageOutput.h"

namespace engine {

// Grey scale by luminance (kernel "MetalImageGrayscaleFilter"); no
// parameters. The beautify group and the mask node make it for their
// chains.
class QVMetalImageGrayscaleFilter : public QVMetalImageOutput
{
public:
    bool loadCPS() override;
};

} // namespace engine
