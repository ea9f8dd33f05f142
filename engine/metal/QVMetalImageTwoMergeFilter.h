#pragma once

#include "engine/metal/QVMetalImageOutput.h"

namespace engine {

// Lays its second input over its first by the second input's alpha (kernel
// "MetalImageTwoMergeFilter"); with no second input the first goes through.
// With `isPremultiplied` both inputs hold premultiplied colour and the
// second is laid over as the OpenGL path's merge lays it (second + first x
// (1 - second's alpha)), alpha included.
// Buffer 0 tells the kernel whether the second input is there and how it is
// laid (a 32-bit integer: 0 none, 1 by its alpha, 2 premultiplied): three
// buffers made at load, one bound per frame, so frames already encoded keep
// theirs. Each frame runs the kernel built for that way of laying, and for
// inputs of the output's size when they are (read texel for texel).
class QVMetalImageTwoMergeFilter : public QVMetalImageOutput
{
public:
    bool loadCPS() override;
    // Starts building every variant of the kernel in the background, so that
    // a node's first frames already draw with the one they want.
    static void warmKernelVariants();

    bool isPremultiplied() const { return m_isPremultiplied; }
    void setIsPremultiplied(bool premultiplied) { m_isPremultiplied = premultiplied; }

    // The buffer bound for the next frame, as the inputs stand now.
    platform::metal::BufferPtr overlayFlagBuffer() const;

protected:
    void bindParameters(platform::metal::ComputeCommandEncoder& encoder) override;
    platform::metal::ComputePipelineStatePtr framePipeline() override;

private:
    // 0 none, 1 by its alpha, 2 premultiplied, as the inputs stand now.
    int overlayMode() const;

    platform::metal::BufferPtr m_withOverlay;
    platform::metal::BufferPtr m_withoutOverlay;
    platform::metal::BufferPtr m_withPremultipliedOverlay;
    bool m_isPremultiplied = false;
};

} // namespace engine
