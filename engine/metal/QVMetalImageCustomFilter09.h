#pragma once

#include "engine/metal/QVMetalImageOutput.h"

namespace engine {

// The "Soft" look (filter type 9, kernel "MetalImageCustomFilter09"): a
// Gaussian blur of fixed strength; unlike the other looks it takes no
// intensity and no parameters.
class QVMetalImageCustomFilter09 : public QVMetalImageOutput
{
public:
    bool loadCPS() override;
};

} // namespace engine
