#pragma once

#include "engine/metal/QVMetalImageGeneralFilter.h"

namespace engine {

// "Triangle": a kaleidoscope of mirrored triangles about the centre (filter type 29).
class QVMetalImageTriangleFilter : public QVMetalImageGeneralFilter
{
public:
    bool loadCPS() override { return loadComputePipeline(QStringLiteral("MetalImageTriangleFilter")); }
};

} // namespace engine
