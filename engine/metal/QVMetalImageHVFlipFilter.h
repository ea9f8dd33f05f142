#pragma once

#include "engine/metal/QVMetalImageOutput.h"

namespace engine {

// The mirror node of a clip chain: mirrors its input across, down or both
// (kernel "QVMetalImageHVFlipFilter"; buffer 0 the vertical flag, buffer 1
// the horizontal one, each a new buffer per value). Every source feeds its
// first input, so the latest source's picture replaces the earlier one.
class QVMetalImageHVFlipFilter : public QVMetalImageOutput
{
public:
    // The kernel (a failed build is not reported), then neither mirror.
    bool loadCPS() override;

    bool isVerticleMirror() const { return m_isVerticleMirror; }
    void setIsVerticleMirror(bool mirror);
    bool isHorizentalMirror() const { return m_isHorizentalMirror; }
    void setIsHorizentalMirror(bool mirror);

    int nextAvailableTextureIndex() const override { return 0; }

    platform::metal::BufferPtr verticleBuffer() const { return m_verticleBuffer; }
    platform::metal::BufferPtr horizentalBuffer() const { return m_horizentalBuffer; }

protected:
    void bindParameters(platform::metal::ComputeCommandEncoder& encoder) override;

private:
    bool m_isVerticleMirror = false;
    bool m_isHorizentalMirror = false;
    platform::metal::BufferPtr m_verticleBuffer;
    platform::metal::BufferPtr m_horizentalBuffer;
};

} // namespace engine
