#include "platform/gl/VitrelFramebuffer.h"

#include "platform/gl/GLLog.h"
#include "platform/gl/VitrelContext.h"
#include "platform/gl/VitrelFramebufferCache.h"

#include <QOpenGLFunctions_3_3_Core>

namespace platform::gl {

VitrelFramebuffer::VitrelFramebuffer(QSize size, const VitrelTextureOptions& options, bool onlyTexture,
                                     VitrelFramebufferCache* cache)
    : m_size(size)
    , m_options(options)
    , m_onlyTexture(onlyTexture)
    , m_cache(cache)
{
    QOpenGLFunctions_3_3_Core* f = VitrelContext::functions();
    f->glGenTextures(1, &m_texture);
    f->glBindTexture(GL_TEXTURE_2D, m_texture);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(options.minFilter));
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(options.magFilter));
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(options.wrapS));
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(options.wrapT));
    f->glTexImage2D(GL_TEXTURE_2D, 0, GLint(options.internalFormat), size.width(), size.height(), 0,
                    options.format, options.type, nullptr);
    if (!onlyTexture) {
        VitrelOpenGLContext* owner = VitrelOpenGLContext::currentContext();
        m_context = owner->weak_from_this();
        m_contextIdentifier = owner->identifier();
        f->glGenFramebuffers(1, &m_framebuffer);
        f->glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        f->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_texture, 0);
        if (f->glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            qCWarning(lcGL) << "incomplete framebuffer of" << size;
        f->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    f->glBindTexture(GL_TEXTURE_2D, 0);
}

VitrelFramebuffer::~VitrelFramebuffer()
{
    VitrelContext::releaseOnProcessingQueue([texture = m_texture, framebuffer = m_framebuffer, owner = m_context] {
        // A framebuffer object goes with its context, and only there may its
        // name be deleted: in another context it names something else.
        if (const VitrelOpenGLContextPtr context = owner.lock(); framebuffer && context) {
            VitrelOpenGLContext* inUse = VitrelOpenGLContext::currentContext();
            context->makeCurrent();
            context->functions()->glDeleteFramebuffers(1, &framebuffer);
            inUse->makeCurrent();
        }
        VitrelContext::functions()->glDeleteTextures(1, &texture);
    });
}

void VitrelFramebuffer::activateFramebuffer()
{
    const VitrelOpenGLContextPtr owner = m_context.lock();
    if (!m_framebuffer || !owner)
        return;
    owner->makeCurrent();
    QOpenGLFunctions_3_3_Core* f = owner->functions();
    f->glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    f->glViewport(0, 0, m_size.width(), m_size.height());
}

void VitrelFramebuffer::uploadPixels(const void* pixels)
{
    QOpenGLFunctions_3_3_Core* f = VitrelContext::functions();
    f->glBindTexture(GL_TEXTURE_2D, m_texture);
    f->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    f->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, m_size.width(), m_size.height(), m_options.format, m_options.type,
                       pixels);
    f->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    f->glBindTexture(GL_TEXTURE_2D, 0);
}

void VitrelFramebuffer::lock()
{
    ++m_locks;
}

void VitrelFramebuffer::unlock()
{
    const int left = --m_locks;
    if (left == 0)
        m_cache->returnFramebufferToCache(shared_from_this());
    else if (left < 0) {
        qCWarning(lcGL) << "framebuffer unlocked more often than locked";
        m_locks = 0;
    }
}

QImage VitrelFramebuffer::newImageFromFramebufferContents()
{
    QImage image;
    VitrelContext::runSynchronouslyOnVideoProcessingQueue([this, &image] {
        QOpenGLFunctions_3_3_Core* f = VitrelContext::functions();
        // Read through the framebuffer object where it belongs to the
        // context in use, else through one made for the reading.
        const bool ownerInUse = m_framebuffer && m_context.lock().get() == VitrelOpenGLContext::currentContext();
        GLuint reading = ownerInUse ? m_framebuffer : 0;
        if (!reading) {
            f->glGenFramebuffers(1, &reading);
            f->glBindFramebuffer(GL_FRAMEBUFFER, reading);
            f->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_texture, 0);
        } else {
            f->glBindFramebuffer(GL_FRAMEBUFFER, reading);
        }
        image = QImage(m_size, QImage::Format_RGBA8888);
        f->glPixelStorei(GL_PACK_ALIGNMENT, 4);
        f->glReadPixels(0, 0, m_size.width(), m_size.height(), GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
        f->glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (reading != m_framebuffer)
            f->glDeleteFramebuffers(1, &reading);
    });
    return image;
}

} // namespace platform::gl
