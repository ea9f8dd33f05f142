#include "engine/metal/QVMetalImageTransitionFilter.h"

namespace engine {

bool QVMetalImageTransitionFilter::loadCPS()
{
    return loadComputePipeline(QStringLiteral("MetalImageTransitionFilter"));
}

void QVMetalImageTransitionFilter::setInputTexture(const platform::metal::TexturePtr& texture, int index,
                                                   QVMetalImageOutput* previousTarget)
{
    if (previousTarget && previousTarget->isBlurBackground()) {
        if (previousTarget->isFirstTexture())
            setFirstBlurTexture(texture);
        else
            setSecondBlurTexture(texture);
        return;
    }
    QVMetalImageOutput::setInputTexture(texture, index, previousTarget);
}

} // namespace engine
