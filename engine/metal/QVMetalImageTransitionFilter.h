#pragma once

#include "engine/metal/QVMetalImageOutput.h"

namespace engine {

// The transition and layer compositor (kernel "MetalImageTransitionFilter",
// which passes input 1 through for now). A blurred background node handing
// its texture over becomes the background of the first layer (when it is
// the first texture) or of the second; other textures take their slots.
class QVMetalImageTransitionFilter : public QVMetalImageOutput
{
public:
    bool loadCPS() override;
    void setInputTexture(const platform::metal::TexturePtr& texture, int index,
                         QVMetalImageOutput* previousTarget) override;

    platform::metal::TexturePtr firstBlurTexture() const { return m_firstBlurTexture; }
    void setFirstBlurTexture(const platform::metal::TexturePtr& texture) { m_firstBlurTexture = texture; }
    platform::metal::TexturePtr secondBlurTexture() const { return m_secondBlurTexture; }
    void setSecondBlurTexture(const platform::metal::TexturePtr& texture) { m_secondBlurTexture = texture; }

private:
    platform::metal::TexturePtr m_firstBlurTexture;
    platform::metal::TexturePtr m_secondBlurTexture;
};

} // namespace engine
