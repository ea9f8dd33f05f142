#include "platform/gl/VitrelPicture.h"

#include "platform/gl/VitrelContext.h"

#include <QOpenGLFunctions_3_3_Core>

namespace platform::gl {

VitrelPicture::VitrelPicture(const QImage& image, const VitrelOpenGLContextPtr& context)
    : m_context(context)
{
    VitrelContext* shared = VitrelContext::sharedImageProcessingContext();
    if (!shared)
        return;
    if (!m_context)
        m_context = shared->context();
    setImage(image);
}

VitrelPicture::~VitrelPicture()
{
    if (m_framebuffer)
        m_framebuffer->unlock();
}

QSize VitrelPicture::outputImageSize() const
{
    std::lock_guard lock(m_mutex);
    return m_size;
}

qint64 VitrelPicture::imageKey() const
{
    std::lock_guard lock(m_mutex);
    return m_imageKey;
}

bool VitrelPicture::setImage(const QImage& image)
{
    VitrelContext* shared = VitrelContext::sharedImageProcessingContext();
    if (!shared)
        return false;
    const QImage pixels = image.isNull() ? QImage() : image.convertToFormat(QImage::Format_RGBA8888);
    bool held = false;
    VitrelContext::runSynchronouslyOnVideoProcessingQueue([&] {
        VitrelFramebufferPtr uploaded;
        if (!pixels.isNull()) {
            m_context->makeCurrent();
            VitrelTextureOptions options;
            options.format = GL_RGBA;
            uploaded = shared->framebufferCache().fetchFramebufferForSize(pixels.size(), options, true);
            // QImage rows are 4-byte aligned, which at 4 bytes a pixel means no gap.
            if (uploaded)
                uploaded->uploadPixels(pixels.constBits());
        }
        VitrelFramebufferPtr previous;
        {
            std::lock_guard lock(m_mutex);
            m_size = image.size();
            m_imageKey = uploaded ? image.cacheKey() : 0;
            previous = std::exchange(m_framebuffer, uploaded);
        }
        if (previous)
            previous->unlock();
        held = uploaded != nullptr;
    });
    return held;
}

bool VitrelPicture::processImage()
{
    bool sent = false;
    VitrelContext::runSynchronouslyOnVideoProcessingQueue([this, &sent] {
        VitrelFramebufferPtr framebuffer;
        QSize size;
        {
            std::lock_guard lock(m_mutex);
            framebuffer = m_framebuffer;
            size = m_size;
        }
        if (!framebuffer)
            return;
        m_context->makeCurrent();
        informTargets(framebuffer, size, VitrelFrameTime::indefinite(), true);
        sent = true;
    });
    return sent;
}

} // namespace platform::gl
