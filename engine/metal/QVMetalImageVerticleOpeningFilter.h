#pragma once

#include "engine/metal/MetalImageEntranceFilter.h"

namespace engine {

// "Vertical Open" (filter type 50, kernel "QVMetalImageVerticleOpeningFilter"):
// a band about the middle row opens as the progress (buffer 0) grows; it
// starts at 0.001.
class QVMetalImageVerticleOpeningFilter : public MetalImageEntranceFilter
{
public:
    QVMetalImageVerticleOpeningFilter();
    bool loadCPS() override;
};

} // namespace engine
