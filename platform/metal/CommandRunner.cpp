#include "platform/metal/CommandRunner.h"

#include "platform/gl/GLThread.h"
#include "platform/metal/GLFormats.h"
#include "platform/metal/GLResources.h"
#include "platform/metal/MetalLog.h"
#include "platform/metal/TextureImpl.h"

#include <QOpenGLFunctions_4_3_Core>

#include <algorithm>
#include <array>
#include <atomic>

namespace platform::metal {

namespace {

GLenum glBlendEquation(BlendOperation operation)
{
    switch (operation) {
    case BlendOperation::Subtract:
        return GL_FUNC_SUBTRACT;
    case BlendOperation::ReverseSubtract:
        return GL_FUNC_REVERSE_SUBTRACT;
    case BlendOperation::Min:
        return GL_MIN;
    case BlendOperation::Max:
        return GL_MAX;
    case BlendOperation::Add:
        break;
    }
    return GL_FUNC_ADD;
}

GLenum glBlendFactor(BlendFactor factor)
{
    switch (factor) {
    case BlendFactor::Zero:
        return GL_ZERO;
    case BlendFactor::One:
        return GL_ONE;
    case BlendFactor::SourceColor:
        return GL_SRC_COLOR;
    case BlendFactor::OneMinusSourceColor:
        return GL_ONE_MINUS_SRC_COLOR;
    case BlendFactor::SourceAlpha:
        return GL_SRC_ALPHA;
    case BlendFactor::OneMinusSourceAlpha:
        return GL_ONE_MINUS_SRC_ALPHA;
    case BlendFactor::DestinationColor:
        return GL_DST_COLOR;
    case BlendFactor::OneMinusDestinationColor:
        return GL_ONE_MINUS_DST_COLOR;
    case BlendFactor::DestinationAlpha:
        return GL_DST_ALPHA;
    case BlendFactor::OneMinusDestinationAlpha:
        return GL_ONE_MINUS_DST_ALPHA;
    }
    return GL_ONE;
}

GLenum glPrimitive(PrimitiveType type)
{
    switch (type) {
    case PrimitiveType::Point:
        return GL_POINTS;
    case PrimitiveType::Line:
        return GL_LINES;
    case PrimitiveType::LineStrip:
        return GL_LINE_STRIP;
    case PrimitiveType::TriangleStrip:
        return GL_TRIANGLE_STRIP;
    case PrimitiveType::Triangle:
        break;
    }
    return GL_TRIANGLES;
}

bool resolves(StoreAction action)
{
    return action == StoreAction::MultisampleResolve || action == StoreAction::StoreAndMultisampleResolve;
}

std::atomic<bool> clipControlMissingLogged{false};

} // namespace

CommandRunner::CommandRunner(GLResources& resources, gl::GLThread& thread)
    : m_resources(resources), m_thread(thread), f(thread.computeFunctions())
{}

void CommandRunner::run(const std::vector<Command>& commands)
{
    m_synchronisations.clear();
    for (std::size_t index = 0; index < commands.size(); ++index) {
        const auto* synchronise = std::get_if<SynchronizeCommand>(&commands[index]);
        if (!synchronise)
            continue;
        const auto known = std::find_if(m_synchronisations.begin(), m_synchronisations.end(),
                                        [&](const Synchronisation& made) {
                                            return made.texture == synchronise->texture.get() &&
                                                   made.level == synchronise->level;
                                        });
        if (known != m_synchronisations.end())
            known->lastCommand = index;
        else
            m_synchronisations.push_back({synchronise->texture.get(), synchronise->level, index});
    }
    for (m_command = 0; m_command < commands.size(); ++m_command)
        std::visit(*this, commands[m_command]);
    if (m_pass)
        (*this)(EndRenderCommand{});
    f->glUseProgram(0);
}

void CommandRunner::aboutToWrite(const TexturePtr& texture) const
{
    texture->impl().aboutToWrite([&](std::size_t level) {
        return std::any_of(m_synchronisations.begin(), m_synchronisations.end(), [&](const Synchronisation& made) {
            return made.texture == texture.get() && made.level == level && made.lastCommand > m_command;
        });
    });
}

void CommandRunner::useProgram(unsigned program)
{
    if (program == m_program)
        return;
    f->glUseProgram(program);
    m_program = program;
}

void CommandRunner::bindSampledTextures(const std::vector<TextureBinding>& textures)
{
    for (const TextureBinding& binding : textures) {
        f->glActiveTexture(GL_TEXTURE0 + binding.unit);
        f->glBindTexture(glTextureTarget(binding.texture->textureType()), binding.texture->impl().prepare());
        f->glBindSampler(binding.unit, m_resources.sampler(binding.sampler.get()));
    }
}

void CommandRunner::unbindUnusedSlots(const DispatchCommand& command)
{
    std::array<bool, GLResources::kStorageBindings> textureUsed{};
    std::array<bool, GLResources::kStorageBindings> bufferUsed{};
    for (const TextureBinding& binding : command.textures)
        if (binding.unit < textureUsed.size())
            textureUsed[binding.unit] = true;
    for (const BufferBinding& binding : command.buffers)
        if (binding.binding < bufferUsed.size())
            bufferUsed[binding.binding] = true;
    for (unsigned slot = 0; slot < GLResources::kStorageBindings; ++slot) {
        if (!textureUsed[slot]) {
            f->glActiveTexture(GL_TEXTURE0 + slot);
            f->glBindTexture(GL_TEXTURE_2D, 0);
        }
        if (!bufferUsed[slot]) {
            f->glBindBufferBase(GL_SHADER_STORAGE_BUFFER, slot, 0);
            f->glBindBufferBase(GL_UNIFORM_BUFFER, slot, 0);
        }
    }
}

void CommandRunner::operator()(const DispatchCommand& command)
{
    const Size& groups = command.threadgroups;
    if (groups.width == 0 || groups.height == 0 || groups.depth == 0)
        return;
    useProgram(command.state->glProgram());
    unbindUnusedSlots(command);
    bindSampledTextures(command.textures);
    for (const TextureBinding& binding : command.textures) {
        if (!command.state->declaresImageAt(binding.unit))
            continue;
        aboutToWrite(binding.texture);
        if (binding.texture->textureType() == TextureType::Type2DMultisample ||
            binding.unit >= m_resources.imageUnits())
            continue;
        f->glBindImageTexture(binding.unit, binding.texture->impl().prepare(), 0, GL_FALSE, 0, GL_READ_WRITE,
                              glFormat(binding.texture->pixelFormat()).internalFormat);
    }
    for (const BufferBinding& binding : command.buffers)
        m_resources.bindStorage(binding);
    f->glDispatchCompute(GLuint(groups.width), GLuint(groups.height), GLuint(groups.depth));
    f->glMemoryBarrier(GL_ALL_BARRIER_BITS);
}

void CommandRunner::operator()(const BarrierCommand&)
{
    f->glMemoryBarrier(GL_ALL_BARRIER_BITS);
}

void CommandRunner::operator()(const SynchronizeCommand& command)
{
    command.texture->impl().synchronize(command.level);
}

void CommandRunner::operator()(const CopyCommand& command)
{
    if (command.size.width == 0 || command.size.height == 0)
        return;
    aboutToWrite(command.destination);
    f->glCopyImageSubData(
        command.source->impl().prepare(), glTextureTarget(command.source->textureType()),
        GLint(command.sourceLevel), GLint(command.sourceOrigin.x), GLint(command.sourceOrigin.y), 0,
        command.destination->impl().prepare(), glTextureTarget(command.destination->textureType()),
        GLint(command.destinationLevel), GLint(command.destinationOrigin.x),
        GLint(command.destinationOrigin.y), 0, GLsizei(command.size.width), GLsizei(command.size.height), 1);
}

void CommandRunner::operator()(const BeginRenderCommand& command)
{
    if (m_pass)
        (*this)(EndRenderCommand{});
    const RenderPassColorAttachment& attachment = command.pass.colorAttachment;
    m_pass = attachment;
    if (!attachment.texture)
        return;
    const TexturePtr& target = attachment.texture;
    aboutToWrite(target);
    f->glBindFramebuffer(GL_FRAMEBUFFER, m_resources.renderFramebuffer());
    f->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, glTextureTarget(target->textureType()),
                              target->impl().prepare(), 0);
    // What the OpenGL filter framework may have left on would change what
    // a pass draws.
    for (const GLenum capability :
         {GL_SCISSOR_TEST, GL_DEPTH_TEST, GL_STENCIL_TEST, GL_CULL_FACE, GL_RASTERIZER_DISCARD})
        f->glDisable(capability);
    f->glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    f->glViewport(0, 0, GLsizei(target->width()), GLsizei(target->height()));
    if (attachment.loadAction == LoadAction::Clear) {
        const GLfloat colour[4] = {GLfloat(attachment.clearColor.red), GLfloat(attachment.clearColor.green),
                                   GLfloat(attachment.clearColor.blue), GLfloat(attachment.clearColor.alpha)};
        f->glClearBufferfv(GL_COLOR, 0, colour);
    }
    // Row 0 of a texture is its top row, so clip space y = 1 must land on
    // row 0: window coordinates with an upper-left origin.
    if (const gl::GLThread::ClipControl clipControl = m_thread.clipControl()) {
        clipControl(GL_UPPER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
        m_flipped = true;
    } else if (!clipControlMissingLogged.exchange(true)) {
        qCWarning(lcMetal) << "the driver has no glClipControl: render passes draw upside down";
    }
}

void CommandRunner::operator()(const DrawCommand& command)
{
    if (!m_pass || !m_pass->texture || command.vertexCount == 0)
        return;
    useProgram(command.state->glProgram());
    const RenderPipelineColorAttachment& blending = command.state->descriptor().colorAttachment;
    if (blending.blendingEnabled) {
        f->glEnable(GL_BLEND);
        f->glBlendEquationSeparate(glBlendEquation(blending.rgbBlendOperation),
                                   glBlendEquation(blending.alphaBlendOperation));
        f->glBlendFuncSeparate(glBlendFactor(blending.sourceRGBBlendFactor),
                               glBlendFactor(blending.destinationRGBBlendFactor),
                               glBlendFactor(blending.sourceAlphaBlendFactor),
                               glBlendFactor(blending.destinationAlphaBlendFactor));
    } else {
        f->glDisable(GL_BLEND);
    }
    if (command.viewport)
        f->glViewport(GLint(command.viewport->originX), GLint(command.viewport->originY),
                      GLsizei(command.viewport->width), GLsizei(command.viewport->height));
    bindSampledTextures(command.textures);
    for (const BufferBinding& binding : command.buffers)
        m_resources.bindStorage(binding);
    f->glBindVertexArray(m_resources.emptyVertexArray());
    f->glDrawArrays(glPrimitive(command.primitive), GLint(command.vertexStart), GLsizei(command.vertexCount));
    f->glBindVertexArray(0);
}

void CommandRunner::operator()(const EndRenderCommand&)
{
    if (!m_pass)
        return;
    const RenderPassColorAttachment attachment = *m_pass;
    m_pass.reset();
    if (!attachment.texture)
        return;
    if (m_flipped) {
        m_thread.clipControl()(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
        m_flipped = false;
    }
    f->glDisable(GL_BLEND);
    const TexturePtr& resolve = attachment.resolveTexture;
    if (resolve && resolves(attachment.storeAction)) {
        const GLint width = GLint(std::min(attachment.texture->width(), resolve->width()));
        const GLint height = GLint(std::min(attachment.texture->height(), resolve->height()));
        aboutToWrite(resolve);
        f->glBindFramebuffer(GL_READ_FRAMEBUFFER, m_resources.renderFramebuffer());
        f->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_resources.resolveFramebuffer());
        f->glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                  glTextureTarget(resolve->textureType()), resolve->impl().prepare(), 0);
        f->glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    f->glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

} // namespace platform::metal
