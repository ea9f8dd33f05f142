#pragma once

#include "engine/metal/QVMetalImageOutput.h"

namespace engine {

// Lays its second input over its first by the second input's alpha (kernel
// "MetalImageTwoMergeFilter"); with no second input the first goes through.
// Buffer 0 tells the kernel whether the second input is there (a 32-bit
// integer, 1 or 0): two buffers made at load, one bound per frame, so
// frames already encoded keep theirs.
class QVMetalImageTwoMergeFilter : public QVMetalImageOutput
{
public:
    bool loadCPS() override;

    // The buffer bound for the next frame, as the inputs stand now.
    platform::metal::BufferPtr overlayFlagBuffer() const;

protected:
    void bindParameters(platform::metal::ComputeCommandEncoder& encoder) override;

private:
    platform::metal::BufferPtr m_withOverlay;
    platform::metal::BufferPtr m_withoutOverlay;
};

} // namespace engine
