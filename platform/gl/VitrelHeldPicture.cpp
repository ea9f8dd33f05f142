#include "platform/gl/VitrelHeldPicture.h"

#include "platform/gl/VitrelFramebuffer.h"

namespace platform::gl {

VitrelHeldPicture::~VitrelHeldPicture()
{
    if (m_framebuffer)
        m_framebuffer->unlock();
}

bool VitrelHeldPicture::handOn()
{
    if (!m_framebuffer)
        return false;
    // The hold that informing lets go of; the picture's own hold stays.
    m_framebuffer->lock();
    informTargets(m_framebuffer, m_size, m_time);
    return true;
}

void VitrelHeldPicture::setInputSize(QSize size, int textureIndex)
{
    if (textureIndex == 0)
        m_size = size;
}

void VitrelHeldPicture::setInputFramebuffer(const VitrelFramebufferPtr& framebuffer, int textureIndex)
{
    if (textureIndex != 0)
        return;
    if (framebuffer)
        framebuffer->lock();
    if (m_framebuffer)
        m_framebuffer->unlock();
    m_framebuffer = framebuffer;
}

void VitrelHeldPicture::newFrameReadyAtTime(const VitrelFrameTime& time, int textureIndex)
{
    if (textureIndex != 0)
        return;
    m_time = time;
    handOn();
}

} // namespace platform::gl
