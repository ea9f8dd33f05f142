#include "platform/gl/VitrelContext.h"

#include "platform/gl/GLThread.h"
#include "platform/gl/VitrelProgram.h"

#include <QOpenGLFunctions_3_3_Core>

namespace platform::gl {

VitrelContext* VitrelContext::sharedImageProcessingContext()
{
    static VitrelContext* const shared = GLThread::isAvailable() ? new VitrelContext : nullptr;
    return shared;
}

void VitrelContext::useImageProcessingContext()
{
    sharedImageProcessingContext()->context()->makeCurrent();
}

bool VitrelContext::runSynchronouslyOnVideoProcessingQueue(const std::function<void()>& block)
{
    GLThread* thread = GLThread::shared();
    if (!thread)
        return false;
    thread->run(block);
    return true;
}

bool VitrelContext::isOnProcessingQueue()
{
    GLThread* thread = GLThread::shared();
    return thread && thread->isCurrent();
}

void VitrelContext::releaseOnProcessingQueue(std::function<void()> block)
{
    GLThread* thread = GLThread::shared();
    if (!thread)
        return;
    if (thread->isCurrent())
        block();
    else
        thread->post(std::move(block));
}

QOpenGLFunctions_3_3_Core* VitrelContext::functions()
{
    return VitrelOpenGLContext::currentContext()->functions();
}

void VitrelContext::clearFramebuffer(const QColor& colour)
{
    QOpenGLFunctions_3_3_Core* f = functions();
    f->glClearColor(colour.redF(), colour.greenF(), colour.blueF(), colour.alphaF());
    f->glClearDepth(1.0);
    f->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

VitrelOpenGLContextPtr VitrelContext::context() const
{
    std::lock_guard lock(m_contextMutex);
    return m_context ? m_context : VitrelOpenGLContext::defaultContext();
}

void VitrelContext::setContext(const VitrelOpenGLContextPtr& context)
{
    std::lock_guard lock(m_contextMutex);
    m_context = context;
}

std::shared_ptr<VitrelProgram> VitrelContext::programForVertexShaderString(const QString& vertexShader,
                                                                           const QString& fragmentShader)
{
    std::lock_guard lock(m_programsMutex);
    std::shared_ptr<VitrelProgram>& program = m_programs[{vertexShader, fragmentShader}];
    if (!program)
        program = std::make_shared<VitrelProgram>(vertexShader, fragmentShader);
    return program;
}

unsigned VitrelContext::nearestSampler()
{
    if (m_nearestSampler == 0) {
        QOpenGLFunctions_3_3_Core* f = functions();
        f->glGenSamplers(1, &m_nearestSampler);
        f->glSamplerParameteri(m_nearestSampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        f->glSamplerParameteri(m_nearestSampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        f->glSamplerParameteri(m_nearestSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        f->glSamplerParameteri(m_nearestSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    return m_nearestSampler;
}

void VitrelContext::drawQuad(const std::vector<QuadAttribute>& attributes)
{
    VitrelOpenGLContext* inUse = VitrelOpenGLContext::currentContext();
    QOpenGLFunctions_3_3_Core* f = inUse->functions();
    constexpr int floatsPerAttribute = 8;
    std::vector<float> values;
    values.reserve(attributes.size() * floatsPerAttribute);
    for (const QuadAttribute& attribute : attributes)
        values.insert(values.end(), attribute.values, attribute.values + floatsPerAttribute);

    f->glBindVertexArray(inUse->quadVertexArray());
    f->glBindBuffer(GL_ARRAY_BUFFER, inUse->quadBuffer());
    f->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(values.size() * sizeof(float)), values.data(), GL_STREAM_DRAW);
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        if (attributes[i].index < 0)
            continue;
        const auto offset = reinterpret_cast<const void*>(i * floatsPerAttribute * sizeof(float));
        f->glEnableVertexAttribArray(GLuint(attributes[i].index));
        f->glVertexAttribPointer(GLuint(attributes[i].index), 2, GL_FLOAT, GL_FALSE, 0, offset);
    }
    f->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    for (const QuadAttribute& attribute : attributes) {
        if (attribute.index >= 0)
            f->glDisableVertexAttribArray(GLuint(attribute.index));
    }
    f->glBindBuffer(GL_ARRAY_BUFFER, 0);
    f->glBindVertexArray(0);
}

} // namespace platform::gl
