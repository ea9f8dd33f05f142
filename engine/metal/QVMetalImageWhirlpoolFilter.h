#pragma once

#include "engine/metal/QVMetalImageGeneralFilter.h"

namespace engine {

// "Whirlpool": the picture turned about and drawn into the centre (filter type 35).
class QVMetalImageWhirlpoolFilter : public QVMetalImageGeneralFilter
{
public:
    bool loadCPS() override { return loadComputePipeline(QStringLiteral("MetalImageWhirlpoolFilter")); }
};

} // namespace engine
