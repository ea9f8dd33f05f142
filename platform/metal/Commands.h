#pragma once

#include "platform/metal/CommandEncoders.h"

#include <optional>
#include <variant>
#include <vector>

namespace platform::metal {

// The typed commands encoders record and the GL thread runs. They hold
// their textures, buffers and states until the command buffer has run.

struct TextureBinding
{
    unsigned unit = 0;
    TexturePtr texture;
    SamplerStatePtr sampler; // null: linear filtering, clamped to the edge
};

struct BufferBinding
{
    unsigned binding = 0;
    BufferPtr buffer;
    std::size_t offset = 0;
};

struct DispatchCommand
{
    ComputePipelineStatePtr state;
    std::vector<TextureBinding> textures;
    std::vector<BufferBinding> buffers;
    Size threadgroups;
};

// Makes the writes of earlier passes visible to later ones.
struct BarrierCommand
{
};

struct SynchronizeCommand
{
    TexturePtr texture;
    std::size_t level = 0;
};

struct CopyCommand
{
    TexturePtr source;
    std::size_t sourceLevel = 0;
    Origin sourceOrigin;
    Size size;
    TexturePtr destination;
    std::size_t destinationLevel = 0;
    Origin destinationOrigin;
};

struct BeginRenderCommand
{
    RenderPassDescriptor pass;
};

struct DrawCommand
{
    RenderPipelineStatePtr state;
    std::optional<Viewport> viewport;
    std::vector<TextureBinding> textures;
    std::vector<BufferBinding> buffers;
    PrimitiveType primitive = PrimitiveType::Triangle;
    std::size_t vertexStart = 0;
    std::size_t vertexCount = 0;
};

// Ends the render pass begun last: stores and resolves its attachment.
struct EndRenderCommand
{
};

using Command = std::variant<DispatchCommand, BarrierCommand, SynchronizeCommand, CopyCommand,
                             BeginRenderCommand, DrawCommand, EndRenderCommand>;

} // namespace platform::metal
