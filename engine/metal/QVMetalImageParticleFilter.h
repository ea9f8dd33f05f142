#pragma once

#include "engine/metal/QVMetalImageOutput.h"

namespace engine {

// The particle overlay (kernel "MetalImageParticleFilter"): the current frame
// of a particle video, arriving at input index 3, is laid over the clip
// (input 0) with an opacity. The frame is bound at texture 4 when there is
// one and kept until the next arrives; the opacity is a float in a new buffer
// per set at buffer 0. Load value: opacity 1.0.
class QVMetalImageParticleFilter : public QVMetalImageOutput
{
public:
    bool loadCPS() override;

    // Index 3 takes the particle frame; every other index is an ordinary
    // input.
    void setInputTexture(const platform::metal::TexturePtr& texture, int index,
                         QVMetalImageOutput* previousTarget) override;
    platform::metal::TexturePtr particleTexture() const { return m_particleTexture; }

    float opacity() const { return m_opacity; }
    void setOpacity(float opacity);
    platform::metal::BufferPtr buffer() const { return m_buffer; }

protected:
    void bindParameters(platform::metal::ComputeCommandEncoder& encoder) override;

private:
    static constexpr int kParticleInputIndex = 3;
    static constexpr std::size_t kParticleTextureSlot = 4;

    platform::metal::TexturePtr m_particleTexture;
    float m_opacity = 0;
    platform::metal::BufferPtr m_buffer;
};

} // namespace engine
