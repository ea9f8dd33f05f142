#pragma once

#include "platform/metal/Buffer.h"
#include "platform/metal/PipelineState.h"
#include "platform/metal/Texture.h"

#include <array>
#include <memory>
#include <vector>

namespace platform::metal {

class CommandBuffer;

// Encoders record typed commands into their command buffer; nothing reaches
// the GPU before the buffer is committed. An encoder is used on one thread
// and ends with endEncoding(); encoding after that is ignored.

// A compute pass: one kernel dispatched over a grid of threadgroups. Texture
// slot i is sampler unit i and image unit i of the kernel (write the output
// through the image, read inputs through either); buffer slot i is both
// storage buffer binding i and uniform block binding i (a kernel declares
// whichever suits it: uniform blocks read faster, storage buffers may be
// larger than 64 KB or sized at run time).
class ComputeCommandEncoder
{
public:
    static constexpr int kSlots = 16;

    void setComputePipelineState(const ComputePipelineStatePtr& state);
    void setTexture(const TexturePtr& texture, std::size_t index);
    void setBuffer(const BufferPtr& buffer, std::size_t offset, std::size_t index);
    void setSamplerState(const SamplerStatePtr& sampler, std::size_t index);
    void waitForFence(const FencePtr& fence);
    void updateFence(const FencePtr& fence);
    // Runs the pipeline over `threadgroups`; `threadsPerThreadgroup` must be
    // the pipeline's own shape (a different one is logged and dispatched with
    // the pipeline's).
    void dispatchThreadgroups(const Size& threadgroups, const Size& threadsPerThreadgroup);
    void endEncoding();

private:
    friend class CommandBuffer;
    explicit ComputeCommandEncoder(CommandBuffer* buffer) : m_buffer(buffer) {}
    struct Binding
    {
        TexturePtr texture;
        BufferPtr buffer;
        std::size_t offset = 0;
    };
    CommandBuffer* m_buffer;
    ComputePipelineStatePtr m_state;
    std::array<TexturePtr, kSlots> m_textures{};
    std::array<Binding, kSlots> m_buffers{};
    SamplerStatePtr m_sampler;
    bool m_ended = false;
};

// Copies and synchronisation.
class BlitCommandEncoder
{
public:
    // Brings the CPU copy of a managed texture up to date with the GPU copy
    // (once the command buffer has completed).
    void synchronizeResource(const TexturePtr& texture);
    void synchronizeTexture(const TexturePtr& texture, std::size_t slice, std::size_t level);
    // Copies a region of one texture's level into another's (same format).
    void copyFromTexture(const TexturePtr& source, std::size_t sourceLevel, const Origin& sourceOrigin,
                         const Size& sourceSize, const TexturePtr& destination, std::size_t destinationLevel,
                         const Origin& destinationOrigin);
    void waitForFence(const FencePtr& fence);
    void updateFence(const FencePtr& fence);
    void endEncoding();

private:
    friend class CommandBuffer;
    explicit BlitCommandEncoder(CommandBuffer* buffer) : m_buffer(buffer) {}
    CommandBuffer* m_buffer;
    bool m_ended = false;
};

enum class LoadAction { DontCare, Load, Clear };
enum class StoreAction { DontCare, Store, MultisampleResolve, StoreAndMultisampleResolve };

struct RenderPassColorAttachment
{
    TexturePtr texture;
    TexturePtr resolveTexture;
    LoadAction loadAction = LoadAction::DontCare;
    StoreAction storeAction = StoreAction::Store;
    ClearColor clearColor;
};

struct RenderPassAttachment
{
    LoadAction loadAction = LoadAction::DontCare;
};

struct RenderPassDescriptor
{
    RenderPassColorAttachment colorAttachment; // attachment 0
    RenderPassAttachment depthAttachment;
    RenderPassAttachment stencilAttachment;
};

using RenderPassDescriptorPtr = std::shared_ptr<RenderPassDescriptor>;

// A render pass into the descriptor's colour attachment. Vertex buffer slot
// i is storage buffer binding i of the vertex function; fragment buffer slot
// i is binding 8 + i; fragment texture slot i is sampler unit i. Clip space
// is as the device's: y up, (-1, 1) the top left of the target, whose row 0
// is its top row.
class RenderCommandEncoder
{
public:
    static constexpr int kFragmentBufferBase = 8;

    void setRenderPipelineState(const RenderPipelineStatePtr& state);
    void setViewport(const Viewport& viewport);
    void setVertexBuffer(const BufferPtr& buffer, std::size_t offset, std::size_t index);
    void setFragmentBuffer(const BufferPtr& buffer, std::size_t offset, std::size_t index);
    void setFragmentTexture(const TexturePtr& texture, std::size_t index);
    void setFragmentSamplerState(const SamplerStatePtr& sampler, std::size_t index);
    void drawPrimitives(PrimitiveType type, std::size_t vertexStart, std::size_t vertexCount);
    void waitForFence(const FencePtr& fence);
    void updateFence(const FencePtr& fence);
    void endEncoding();

private:
    friend class CommandBuffer;
    RenderCommandEncoder(CommandBuffer* buffer, RenderPassDescriptor pass);
    struct Binding
    {
        BufferPtr buffer;
        std::size_t offset = 0;
    };
    CommandBuffer* m_buffer;
    RenderPipelineStatePtr m_state;
    Viewport m_viewport;
    bool m_hasViewport = false;
    std::array<Binding, 8> m_vertexBuffers{};
    std::array<Binding, 8> m_fragmentBuffers{};
    std::array<TexturePtr, 8> m_fragmentTextures{};
    std::array<SamplerStatePtr, 8> m_fragmentSamplers{};
    bool m_ended = false;
};

} // namespace platform::metal
