#pragma once

#include "engine/metal/QVMetalImageGeneralFilter.h"

namespace engine {

// "Videowall": the whole picture in 2 x 2 tiles (filter type 38).
class QVMetalImageVideoWallFilter : public QVMetalImageGeneralFilter
{
public:
    bool loadCPS() override { return loadComputePipeline(QStringLiteral("MetalImageVideoWallFilter")); }
};

} // namespace engine
