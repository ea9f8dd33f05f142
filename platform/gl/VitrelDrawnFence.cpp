#include "platform/gl/VitrelDrawnFence.h"

#include "platform/gl/VitrelContext.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFunctions_3_3_Core>

namespace platform::gl {

std::shared_ptr<VitrelDrawnFence> VitrelDrawnFence::afterDrawingSoFar()
{
    if (!QOpenGLContext::currentContext())
        return nullptr;
    QOpenGLFunctions_3_3_Core* f = VitrelContext::functions();
    GLsync sync = f->glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // A context that waits cannot flush this one: the drawing must be on its way.
    f->glFlush();
    return sync ? std::shared_ptr<VitrelDrawnFence>(new VitrelDrawnFence(sync)) : nullptr;
}

VitrelDrawnFence::~VitrelDrawnFence()
{
    VitrelContext::releaseOnProcessingQueue(
        [sync = static_cast<GLsync>(m_sync)] { VitrelContext::functions()->glDeleteSync(sync); });
}

bool VitrelDrawnFence::waitUntilDrawn(QOpenGLContext* context, int timeoutMs) const
{
    // A wait on the server side may be a no-op on drivers without
    // asynchronous flushes, which would let the reader see a half-drawn
    // picture: the reading thread waits itself.
    const GLenum result = context->extraFunctions()->glClientWaitSync(static_cast<GLsync>(m_sync), 0,
                                                                       GLuint64(timeoutMs) * 1000000);
    return result == GL_ALREADY_SIGNALED || result == GL_CONDITION_SATISFIED;
}

} // namespace platform::gl
