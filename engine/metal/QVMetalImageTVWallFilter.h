#pragma once

#include "engine/metal/QVMetalImageGeneralFilter.h"

namespace engine {

// "TVwall": the whole picture in 3 x 3 tiles (filter type 37).
class QVMetalImageTVWallFilter : public QVMetalImageGeneralFilter
{
public:
    bool loadCPS() override { return loadComputePipeline(QStringLiteral("MetalImageTVWallFilter")); }
};

} // namespace engine
