#pragma once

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

    // Binds the framebuffer object for drawing and sets the viewport to the
    // size. Processing queue only; nothing for a texture-only one.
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
    std::atomic<int> m_locks{0};
};

using VitrelFramebufferPtr = std::shared_ptr<VitrelFramebuffer>;

} // namespace platform::gl
