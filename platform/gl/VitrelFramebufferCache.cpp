#include "platform/gl/VitrelFramebufferCache.h"

#include "platform/gl/VitrelContext.h"
#include "platform/gl/VitrelFramebuffer.h"

namespace platform::gl {

VitrelFramebufferPtr VitrelFramebufferCache::fetchFramebufferForSize(QSize size, const VitrelTextureOptions& options,
                                                                     bool onlyTexture)
{
    if (size.width() <= 0 || size.height() <= 0)
        return {};
    VitrelFramebufferPtr framebuffer;
    {
        std::lock_guard lock(m_mutex);
        auto found = m_unassigned.find(Key{size.width(), size.height(), options, onlyTexture});
        if (found != m_unassigned.end()) {
            framebuffer = found->second;
            m_unassigned.erase(found);
        }
    }
    if (!framebuffer) {
        VitrelContext::runSynchronouslyOnVideoProcessingQueue([&] {
            framebuffer = std::make_shared<VitrelFramebuffer>(size, options, onlyTexture, this);
        });
    }
    if (framebuffer)
        framebuffer->lock();
    return framebuffer;
}

void VitrelFramebufferCache::returnFramebufferToCache(const VitrelFramebufferPtr& framebuffer)
{
    const QSize size = framebuffer->size();
    std::lock_guard lock(m_mutex);
    m_unassigned.emplace(Key{size.width(), size.height(), framebuffer->textureOptions(),
                             framebuffer->missingFramebuffer()},
                         framebuffer);
}

void VitrelFramebufferCache::purgeAllUnassignedFramebuffers()
{
    std::multimap<Key, VitrelFramebufferPtr> released;
    std::lock_guard lock(m_mutex);
    released.swap(m_unassigned);
}

} // namespace platform::gl
