#include "platform/gl/VitrelOpenGLContext.h"

#include "platform/gl/GLLog.h"
#include "platform/gl/GLThread.h"
#include "platform/gl/VitrelContext.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions_3_3_Core>
#include <QOpenGLVersionFunctionsFactory>

#include <atomic>

namespace platform::gl {

namespace {

std::atomic<quint64> nextContextIdentifier{1};
// The context made current through makeCurrent(); the GL thread puts its own
// back after each piece of work, and then this one is no longer in use.
// Processing queue only.
VitrelOpenGLContext* contextInUse = nullptr;

} // namespace

VitrelOpenGLContext::VitrelOpenGLContext(QOpenGLContext* context, bool owned)
    : m_identifier(nextContextIdentifier++)
    , m_context(context)
    , m_owned(owned)
{
}

VitrelOpenGLContextPtr VitrelOpenGLContext::create()
{
    GLThread* thread = GLThread::shared();
    if (!thread)
        return nullptr;
    VitrelOpenGLContextPtr made;
    thread->run([&] {
        auto context = std::make_unique<QOpenGLContext>();
        context->setFormat(thread->context()->format());
        context->setShareContext(thread->context());
        VitrelOpenGLContext* previous = currentContext();
        if (!context->create() || !context->makeCurrent(thread->surface())) {
            qCWarning(lcGL) << "no further OpenGL context in the share group";
            previous->makeCurrent();
            return;
        }
        made.reset(new VitrelOpenGLContext(context.release(), true));
        made->m_functions = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_3_3_Core>(made->m_context);
        contextInUse = made.get();
        previous->makeCurrent();
    });
    return made;
}

VitrelOpenGLContextPtr VitrelOpenGLContext::defaultContext()
{
    static const VitrelOpenGLContextPtr shared = []() -> VitrelOpenGLContextPtr {
        GLThread* thread = GLThread::shared();
        if (!thread)
            return nullptr;
        VitrelOpenGLContextPtr made(new VitrelOpenGLContext(nullptr, false));
        thread->run([&] {
            made->m_context = thread->context();
            made->m_functions = thread->functions();
        });
        return made;
    }();
    return shared;
}

VitrelOpenGLContext* VitrelOpenGLContext::currentContext()
{
    if (contextInUse && contextInUse->m_context == QOpenGLContext::currentContext())
        return contextInUse;
    return defaultContext().get();
}

VitrelOpenGLContext::~VitrelOpenGLContext()
{
    if (!m_owned)
        return;
    bool released = false;
    if (GLThread* thread = GLThread::shared()) {
        thread->run([this, &released] {
            release();
            released = true;
        });
    }
    // The GL thread has ended: this context is current nowhere.
    if (!released)
        delete m_context;
}

void VitrelOpenGLContext::release()
{
    // Its framebuffer objects and vertex arrays end with it; what the cache
    // keeps of them must not be handed out again.
    if (VitrelContext* shared = VitrelContext::sharedImageProcessingContext())
        shared->framebufferCache().purgeFramebuffersOfContext(m_identifier);
    if (currentContext() == this)
        defaultContext()->makeCurrent();
    if (contextInUse == this)
        contextInUse = nullptr;
    delete m_context;
    m_context = nullptr;
}

void VitrelOpenGLContext::makeCurrent()
{
    VitrelOpenGLContext* current = currentContext();
    if (current == this)
        return;
    if (current)
        current->m_functions->glFlush();
    m_context->makeCurrent(GLThread::shared()->surface());
    contextInUse = this;
}

unsigned VitrelOpenGLContext::quadVertexArray()
{
    if (!m_quadArray)
        m_functions->glGenVertexArrays(1, &m_quadArray);
    return m_quadArray;
}

unsigned VitrelOpenGLContext::quadBuffer()
{
    if (!m_quadBuffer)
        m_functions->glGenBuffers(1, &m_quadBuffer);
    return m_quadBuffer;
}

} // namespace platform::gl
