#include "engine/metal/QVMetalImageViewTarget.h"

namespace engine {

MetalFences QVMetalImageViewTarget::renderToTextureAtTime(const MediaTime&, const MetalFences& fences,
                                                          const MetalImageHander& hander)
{
    const platform::metal::CommandBufferPtr buffer =
        commandQueue() ? commandQueue()->commandBuffer() : nullptr;
    if (!buffer)
        return {};
    if (platform::metal::BlitCommandEncoder* blit = buffer->blitCommandEncoder()) {
        for (const auto& fence : fences)
            blit->waitForFence(fence);
        for (const auto& fence : waitFences())
            blit->waitForFence(fence);
        blit->endEncoding();
    }
    setWaitFences({});
    const auto self = std::static_pointer_cast<QVMetalImageViewTarget>(shared_from_this());
    buffer->addCompletedHandler([self, texture = inputTexture1(), hander](platform::metal::CommandBuffer&) {
        self->show(texture);
        if (hander)
            hander(*self);
    });
    buffer->commit();
    return {};
}

platform::metal::TexturePtr QVMetalImageViewTarget::shownTexture() const
{
    std::lock_guard lock(m_mutex);
    return m_shownTexture;
}

void QVMetalImageViewTarget::setFrameShown(std::function<void()> frameShown)
{
    std::lock_guard lock(m_mutex);
    m_frameShown = std::move(frameShown);
}

void QVMetalImageViewTarget::show(const platform::metal::TexturePtr& texture)
{
    std::lock_guard lock(m_mutex);
    m_shownTexture = texture;
    if (m_frameShown)
        m_frameShown();
}

} // namespace engine
