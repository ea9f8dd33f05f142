#pragma once

#include "engine/metal/QVMetalImageGeneralFilter.h"

namespace engine {

// The left half of the picture mirrored onto the right half (filter type 27).
class QVMetalImageMirrorFilter : public QVMetalImageGeneralFilter
{
public:
    bool loadCPS() override { return loadComputePipeline(QStringLiteral("MetalImageMirrorFilter")); }
};

} // namespace engine
