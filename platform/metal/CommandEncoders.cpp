#include "platform/metal/CommandEncoders.h"

#include "platform/metal/CommandBufferImpl.h"
#include "platform/metal/MetalLog.h"

namespace platform::metal {

void ComputeCommandEncoder::setComputePipelineState(const ComputePipelineStatePtr& state)
{
    m_state = state;
}

void ComputeCommandEncoder::setTexture(const TexturePtr& texture, std::size_t index)
{
    if (index < std::size_t(kSlots))
        m_textures[index] = texture;
}

void ComputeCommandEncoder::setBuffer(const BufferPtr& buffer, std::size_t offset, std::size_t index)
{
    if (index < std::size_t(kSlots))
        m_buffers[index] = {nullptr, buffer, offset};
}

void ComputeCommandEncoder::setSamplerState(const SamplerStatePtr& sampler, std::size_t index)
{
    // One sampler serves every texture a kernel samples: the one at slot 0.
    if (index == 0)
        m_sampler = sampler;
}

void ComputeCommandEncoder::waitForFence(const FencePtr&)
{
    m_buffer->d->recordBarrier(m_ended);
}

void ComputeCommandEncoder::updateFence(const FencePtr&) {}

void ComputeCommandEncoder::dispatchThreadgroups(const Size& threadgroups, const Size& threadsPerThreadgroup)
{
    if (m_ended || !m_state)
        return;
    const std::size_t height = m_state->maxTotalThreadsPerThreadgroup() / m_state->threadExecutionWidth();
    if (threadsPerThreadgroup.width != m_state->threadExecutionWidth() ||
        threadsPerThreadgroup.height != height)
        qCWarning(lcMetal) << "kernel" << m_state->name() << "runs" << m_state->threadExecutionWidth() << "x"
                           << height << "threads per group, not" << threadsPerThreadgroup.width << "x"
                           << threadsPerThreadgroup.height;
    DispatchCommand command{m_state, {}, {}, threadgroups};
    for (unsigned slot = 0; slot < unsigned(kSlots); ++slot) {
        if (m_textures[slot])
            command.textures.push_back({slot, m_textures[slot], m_sampler});
        if (m_buffers[slot].buffer)
            command.buffers.push_back({slot, m_buffers[slot].buffer, m_buffers[slot].offset});
    }
    m_buffer->d->commands.emplace_back(std::move(command));
}

void ComputeCommandEncoder::endEncoding()
{
    if (!m_ended)
        m_buffer->d->endEncoder(m_ended);
}

void BlitCommandEncoder::synchronizeResource(const TexturePtr& texture)
{
    if (!texture)
        return;
    for (std::size_t level = 0; level < texture->mipmapLevelCount(); ++level)
        synchronizeTexture(texture, 0, level);
}

void BlitCommandEncoder::synchronizeTexture(const TexturePtr& texture, std::size_t, std::size_t level)
{
    if (!m_ended && texture)
        m_buffer->d->commands.emplace_back(SynchronizeCommand{texture, level});
}

void BlitCommandEncoder::copyFromTexture(const TexturePtr& source, std::size_t sourceLevel,
                                         const Origin& sourceOrigin, const Size& sourceSize,
                                         const TexturePtr& destination, std::size_t destinationLevel,
                                         const Origin& destinationOrigin)
{
    if (m_ended || !source || !destination)
        return;
    m_buffer->d->commands.emplace_back(CopyCommand{source, sourceLevel, sourceOrigin, sourceSize, destination,
                                                   destinationLevel, destinationOrigin});
}

void BlitCommandEncoder::waitForFence(const FencePtr&)
{
    m_buffer->d->recordBarrier(m_ended);
}

void BlitCommandEncoder::updateFence(const FencePtr&) {}

void BlitCommandEncoder::endEncoding()
{
    if (!m_ended)
        m_buffer->d->endEncoder(m_ended);
}

RenderCommandEncoder::RenderCommandEncoder(CommandBuffer* buffer, RenderPassDescriptor pass)
    : m_buffer(buffer)
{
    m_buffer->d->commands.emplace_back(BeginRenderCommand{std::move(pass)});
}

void RenderCommandEncoder::setRenderPipelineState(const RenderPipelineStatePtr& state)
{
    m_state = state;
}

void RenderCommandEncoder::setViewport(const Viewport& viewport)
{
    m_viewport = viewport;
    m_hasViewport = true;
}

void RenderCommandEncoder::setVertexBuffer(const BufferPtr& buffer, std::size_t offset, std::size_t index)
{
    if (index < m_vertexBuffers.size())
        m_vertexBuffers[index] = {buffer, offset};
}

void RenderCommandEncoder::setFragmentBuffer(const BufferPtr& buffer, std::size_t offset, std::size_t index)
{
    if (index < m_fragmentBuffers.size())
        m_fragmentBuffers[index] = {buffer, offset};
}

void RenderCommandEncoder::setFragmentTexture(const TexturePtr& texture, std::size_t index)
{
    if (index < m_fragmentTextures.size())
        m_fragmentTextures[index] = texture;
}

void RenderCommandEncoder::setFragmentSamplerState(const SamplerStatePtr& sampler, std::size_t index)
{
    if (index < m_fragmentSamplers.size())
        m_fragmentSamplers[index] = sampler;
}

void RenderCommandEncoder::drawPrimitives(PrimitiveType type, std::size_t vertexStart,
                                          std::size_t vertexCount)
{
    if (m_ended || !m_state)
        return;
    DrawCommand command;
    command.state = m_state;
    if (m_hasViewport)
        command.viewport = m_viewport;
    command.primitive = type;
    command.vertexStart = vertexStart;
    command.vertexCount = vertexCount;
    for (unsigned slot = 0; slot < m_fragmentTextures.size(); ++slot) {
        if (m_fragmentTextures[slot])
            command.textures.push_back({slot, m_fragmentTextures[slot], m_fragmentSamplers[slot]});
    }
    for (unsigned slot = 0; slot < m_vertexBuffers.size(); ++slot) {
        if (m_vertexBuffers[slot].buffer)
            command.buffers.push_back({slot, m_vertexBuffers[slot].buffer, m_vertexBuffers[slot].offset});
        if (m_fragmentBuffers[slot].buffer)
            command.buffers.push_back(
                {kFragmentBufferBase + slot, m_fragmentBuffers[slot].buffer, m_fragmentBuffers[slot].offset});
    }
    m_buffer->d->commands.emplace_back(std::move(command));
}

void RenderCommandEncoder::waitForFence(const FencePtr&)
{
    m_buffer->d->recordBarrier(m_ended);
}

void RenderCommandEncoder::updateFence(const FencePtr&) {}

void RenderCommandEncoder::endEncoding()
{
    if (m_ended)
        return;
    m_buffer->d->commands.emplace_back(EndRenderCommand{});
    m_buffer->d->endEncoder(m_ended);
}

} // namespace platform::metal
