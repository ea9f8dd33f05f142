#include "platform/gl/VitrelPicture.h"

#include "platform/gl/VitrelContext.h"

#include <QOpenGLFunctions_4_3_Core>

namespace platform::gl {

VitrelPicture::VitrelPicture(const QImage& image)
    : m_size(image.size())
{
    VitrelContext* context = VitrelContext::sharedImageProcessingContext();
    if (!context || image.isNull())
        return;
    const QImage pixels = image.convertToFormat(QImage::Format_RGBA8888);
    VitrelTextureOptions options;
    options.format = GL_RGBA;
    m_framebuffer = context->framebufferCache().fetchFramebufferForSize(m_size, options, true);
    if (!m_framebuffer)
        return;
    VitrelContext::runSynchronouslyOnVideoProcessingQueue([&] {
        // QImage rows are 4-byte aligned, which at 4 bytes a pixel means no gap.
        m_framebuffer->uploadPixels(pixels.constBits());
    });
}

VitrelPicture::~VitrelPicture()
{
    if (m_framebuffer)
        m_framebuffer->unlock();
}

bool VitrelPicture::processImage()
{
    if (!m_framebuffer)
        return false;
    VitrelContext::runSynchronouslyOnVideoProcessingQueue(
        [this] { informTargets(m_framebuffer, m_size, VitrelFrameTime::indefinite(), true); });
    return true;
}

} // namespace platform::gl
