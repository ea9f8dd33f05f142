#include "platform/gl/VitrelFramebufferCache.h"

#include "platform/gl/VitrelContext.h"
#include "platform/gl/VitrelFramebuffer.h"

#include <vector>

namespace platform::gl {

VitrelFramebufferPtr VitrelFramebufferCache::fetchFramebufferForSize(QSize size, const VitrelTextureOptions& options,
                                                                     bool onlyTexture)
{
    if (size.width() <= 0 || size.height() <= 0)
        return {};
    VitrelFramebufferPtr framebuffer;
    VitrelContext::runSynchronouslyOnVideoProcessingQueue([&] {
        // Textures are shared by the contexts; framebuffer objects are not.
        const quint64 owner = onlyTexture ? 0 : VitrelOpenGLContext::currentContext()->identifier();
        {
            std::lock_guard lock(m_mutex);
            auto found = m_unassigned.find(Key{size.width(), size.height(), options, onlyTexture, owner});
            if (found != m_unassigned.end()) {
                framebuffer = found->second;
                m_unassigned.erase(found);
            }
        }
        if (!framebuffer)
            framebuffer = std::make_shared<VitrelFramebuffer>(size, options, onlyTexture, this);
    });
    if (framebuffer)
        framebuffer->lock();
    return framebuffer;
}

void VitrelFramebufferCache::returnFramebufferToCache(const VitrelFramebufferPtr& framebuffer)
{
    // One whose context has gone lost its framebuffer object with it.
    if (!framebuffer->missingFramebuffer() && !framebuffer->context())
        return;
    const QSize size = framebuffer->size();
    std::lock_guard lock(m_mutex);
    m_unassigned.emplace(Key{size.width(), size.height(), framebuffer->textureOptions(),
                             framebuffer->missingFramebuffer(), framebuffer->contextIdentifier()},
                         framebuffer);
}

void VitrelFramebufferCache::purgeAllUnassignedFramebuffers()
{
    std::multimap<Key, VitrelFramebufferPtr> released;
    std::lock_guard lock(m_mutex);
    released.swap(m_unassigned);
}

void VitrelFramebufferCache::purgeFramebuffersOfContext(quint64 contextIdentifier)
{
    std::vector<VitrelFramebufferPtr> released;
    std::lock_guard lock(m_mutex);
    for (auto held = m_unassigned.begin(); held != m_unassigned.end();) {
        if (std::get<4>(held->first) == contextIdentifier) {
            released.push_back(held->second);
            held = m_unassigned.erase(held);
        } else {
            ++held;
        }
    }
}

} // namespace platform::gl
