#pragma once

#include "engine/metal/QVMetalImageOutput.h"

namespace engine {

// The base of the nodes that are only a kernel (the geometry effects): the
// shared render cycle without parameters, texture 1 bound even before an
// input has arrived. A subclass overrides loadCPS to load its kernel.
class QVMetalImageGeneralFilter : public QVMetalImageOutput
{
protected:
    void bindTextures(platform::metal::ComputeCommandEncoder& encoder) override;
};

} // namespace engine
