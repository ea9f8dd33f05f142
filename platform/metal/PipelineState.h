#pragma once

#include "platform/metal/Library.h"
#include "platform/metal/MetalTypes.h"

#include <cstdint>
#include <memory>

namespace platform::metal {

// A compiled compute kernel. The kernel's work group size is its thread
// execution width by (maxTotalThreadsPerThreadgroup / width): a dispatch's
// threads per threadgroup must be that shape.
class ComputePipelineState
{
public:
    // `imageUnits`: bit n set when the kernel declares an image at unit n.
    ComputePipelineState(QString name, unsigned program, std::size_t width, std::size_t height,
                         std::uint32_t imageUnits)
        : m_name(std::move(name)), m_program(program), m_width(width), m_height(height), m_imageUnits(imageUnits)
    {
    }

    const QString& name() const { return m_name; }
    std::size_t threadExecutionWidth() const { return m_width; }
    std::size_t maxTotalThreadsPerThreadgroup() const { return m_width * m_height; }
    // GL thread only.
    unsigned glProgram() const { return m_program; }
    // Whether the kernel declares an image at that unit: a pass can write
    // only the textures bound at such units, and only samples the others.
    bool declaresImageAt(unsigned unit) const { return unit >= 32 || (m_imageUnits >> unit) & 1u; }

private:
    QString m_name;
    unsigned m_program;
    std::size_t m_width;
    std::size_t m_height;
    std::uint32_t m_imageUnits;
};

using ComputePipelineStatePtr = std::shared_ptr<ComputePipelineState>;

enum class BlendOperation { Add, Subtract, ReverseSubtract, Min, Max };
enum class BlendFactor {
    Zero,
    One,
    SourceColor,
    OneMinusSourceColor,
    SourceAlpha,
    OneMinusSourceAlpha,
    DestinationColor,
    OneMinusDestinationColor,
    DestinationAlpha,
    OneMinusDestinationAlpha,
};

struct RenderPipelineColorAttachment
{
    PixelFormat pixelFormat = PixelFormat::BGRA8Unorm;
    bool blendingEnabled = false;
    BlendOperation rgbBlendOperation = BlendOperation::Add;
    BlendOperation alphaBlendOperation = BlendOperation::Add;
    BlendFactor sourceRGBBlendFactor = BlendFactor::One;
    BlendFactor sourceAlphaBlendFactor = BlendFactor::One;
    BlendFactor destinationRGBBlendFactor = BlendFactor::Zero;
    BlendFactor destinationAlphaBlendFactor = BlendFactor::Zero;
};

struct RenderPipelineDescriptor
{
    FunctionPtr vertexFunction;
    FunctionPtr fragmentFunction;
    std::size_t sampleCount = 1;
    RenderPipelineColorAttachment colorAttachment; // attachment 0
};

// A linked vertex and fragment pair with its blending.
class RenderPipelineState
{
public:
    RenderPipelineState(unsigned program, RenderPipelineDescriptor descriptor)
        : m_program(program), m_descriptor(std::move(descriptor))
    {
    }

    const RenderPipelineDescriptor& descriptor() const { return m_descriptor; }
    // GL thread only.
    unsigned glProgram() const { return m_program; }

private:
    unsigned m_program;
    RenderPipelineDescriptor m_descriptor;
};

using RenderPipelineStatePtr = std::shared_ptr<RenderPipelineState>;

enum class SamplerAddressMode { ClampToEdge, Repeat, MirrorRepeat, ClampToZero };
enum class SamplerMinMagFilter { Nearest, Linear };
enum class SamplerMipFilter { NotMipmapped, Nearest, Linear };

struct SamplerDescriptor
{
    bool normalizedCoordinates = true;
    SamplerAddressMode sAddressMode = SamplerAddressMode::ClampToEdge;
    SamplerAddressMode tAddressMode = SamplerAddressMode::ClampToEdge;
    SamplerAddressMode rAddressMode = SamplerAddressMode::ClampToEdge;
    SamplerMinMagFilter minFilter = SamplerMinMagFilter::Nearest;
    SamplerMinMagFilter magFilter = SamplerMinMagFilter::Nearest;
    SamplerMipFilter mipFilter = SamplerMipFilter::NotMipmapped;
};

// How shaders read textures through samplers. Bound at slot 0 of an
// encoder, it applies to every texture the kernel samples.
class SamplerState
{
public:
    explicit SamplerState(SamplerDescriptor descriptor) : m_descriptor(descriptor) {}
    const SamplerDescriptor& descriptor() const { return m_descriptor; }

private:
    SamplerDescriptor m_descriptor;
};

using SamplerStatePtr = std::shared_ptr<SamplerState>;

// An ordering token between passes. Command buffers run one after another in
// commit order, so a fence only has to make the writes of the pass that
// updates it visible to the pass that waits for it (a memory barrier).
class Fence
{
};

using FencePtr = std::shared_ptr<Fence>;

} // namespace platform::metal
