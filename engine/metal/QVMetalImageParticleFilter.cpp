#include "engine/metal/QVMetalImageParticleFilter.h"

#include "engine/metal/MetalParameterEncoding.h"

namespace engine {

bool QVMetalImageParticleFilter::loadCPS()
{
    if (!loadComputePipeline(QStringLiteral("MetalImageParticleFilter")))
        return false;
    setOpacity(1.0f);
    return true;
}

void QVMetalImageParticleFilter::setInputTexture(const platform::metal::TexturePtr& texture, int index,
                                                 QVMetalImageOutput* previousTarget)
{
    if (index == kParticleInputIndex) {
        m_particleTexture = texture;
        return;
    }
    QVMetalImageOutput::setInputTexture(texture, index, previousTarget);
}

void QVMetalImageParticleFilter::setOpacity(float opacity)
{
    m_opacity = opacity;
    writeParameter(m_buffer, BufferLife::NewPerSet, encodeFloat(opacity));
}

void QVMetalImageParticleFilter::bindParameters(platform::metal::ComputeCommandEncoder& encoder)
{
    if (m_particleTexture)
        encoder.setTexture(m_particleTexture, kParticleTextureSlot);
    encoder.setBuffer(m_buffer, 0, 0);
}

} // namespace engine
