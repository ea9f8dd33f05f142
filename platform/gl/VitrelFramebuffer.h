#pragma once

#include "platform/gl/VitrelOpenGLContext.h"
#include "platform/gl/VitrelTextureOptions.h"

#include <QImage>
#include <QSize>

#include <atomic>
#include <memory>

namespace platform::gl {

class VitrelFramebufferCache;

// A texture of the filter chains, with a framebuffer object to draw into it
// unless it is made texture only. Handed out by the cache locked once; each
// holder that keeps it locks it and unlocks it when done, and the last unlock
// gives it back to the cache for reuse. Lock and unlock are thread-safe; the
// GL operations run on the processing queue.
//
// The texture is shared by every context of the share group; the framebuffer
// object belongs to the context in use when it was made, which drawing into
// it makes current again.
//
// Pictures keep their top row in texture row 0, so a read-back gives the
// rows in the picture's own order.
class VitrelFramebuffer : public std::enable_shared_from_this<VitrelFramebuffer>
{
public:
    // Processing queue only; use the cache rather than this.
    VitrelFramebuffer(QSize size, const VitrelTextureOptions& options, bool onlyTexture,
                      VitrelFramebufferCache* cache);
    ~VitrelFramebuffer();
    VitrelFramebuffer(const VitrelFramebuffer&) = delete;
    VitrelFramebuffer& operator=(const VitrelFramebuffer&) = delete;

    QSize size() const { return m_size; }
    const VitrelTextureOptions& textureOptions() const { return m_options; }
    bool missingFramebuffer() const { return m_onlyTexture; }
    unsigned texture() const { return m_texture; }
    // The context the framebuffer object belongs to; null for a texture-only
    // framebuffer and once that context is gone.
    VitrelOpenGLContextPtr context() const { return m_context.lock(); }
    // 0 for a texture-only framebuffer.
    quint64 contextIdentifier() const { return m_contextIdentifier; }

    // Makes its context the one in use, binds the framebuffer object for
    // drawing and sets the viewport to the size. Processing queue only;
    // nothing for a texture-only one or one whose context is gone.
    void activateFramebuffer();
    // Fills the texture from rows of size.width() x bytesPerPixel bytes
    // with no gap between them, in the options' format and type.
    // Processing queue only.
    void uploadPixels(const void* pixels);

    void lock();
    void unlock();

    // The picture as 8-bit RGBA, top row first; a null image without OpenGL.
    QImage newImageFromFramebufferContents();

private:
    QSize m_size;
    VitrelTextureOptions m_options;
    bool m_onlyTexture;
    VitrelFramebufferCache* m_cache;
    unsigned m_texture = 0;
    unsigned m_framebuffer = 0;
    std::weak_ptr<VitrelOpenGLContext> m_context;
    quint64 m_contextIdentifier = 0;
    std::atomic<int> m_locks{0};
};

using VitrelFramebufferPtr = std::shared_ptr<VitrelFramebuffer>;

} // namespace platform::gl
