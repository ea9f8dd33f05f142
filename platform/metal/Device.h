#pragma once

#include "platform/metal/Buffer.h"
#include "platform/metal/CommandBuffer.h"
#include "platform/metal/Library.h"
#include "platform/metal/PipelineState.h"
#include "platform/metal/Texture.h"

#include <QString>

#include <memory>

namespace platform::metal {

// The GPU: the GL thread's context (platform::gl::GLThread), which runs
// command buffers in commit order, with a completion thread for their
// handlers. Thread-safe.
class Device : public std::enable_shared_from_this<Device>
{
public:
    // The device, made on first call; null when the GL thread has no
    // compute-capable context (and then on every call).
    static std::shared_ptr<Device> systemDefault();

    QString name() const;

    TexturePtr newTexture(const TextureDescriptor& descriptor);
    BufferPtr newBufferWithLength(std::size_t length);
    BufferPtr newBufferWithBytes(const void* bytes, std::size_t length);
    CommandQueuePtr newCommandQueue();
    SamplerStatePtr newSamplerState(const SamplerDescriptor& descriptor);
    FencePtr newFence();

    // The library of the folder; null when it does not exist.
    LibraryPtr newLibraryWithDirectory(const QString& folder);

    // The kernel compiled and linked; programs are cached by function name,
    // so a second pipeline of one name is made without compiling. Null when
    // the function is not a kernel or does not compile; `error` then holds
    // the compiler's text.
    ComputePipelineStatePtr newComputePipelineState(const FunctionPtr& function, QString* error = nullptr);
    // Without blocking the caller; `done` runs on the completion thread.
    void newComputePipelineStateAsync(const FunctionPtr& function,
                                      std::function<void(ComputePipelineStatePtr, QString)> done);
    RenderPipelineStatePtr newRenderPipelineState(const RenderPipelineDescriptor& descriptor,
                                                  QString* error = nullptr);

private:
    friend class CommandBuffer;
    friend class Texture;
    Device();
    struct Impl;
    std::unique_ptr<Impl> d;

public:
    ~Device();
    // Internal to the layer: the device's execution parts.
    Impl& impl() const { return *d; }
};

using DevicePtr = std::shared_ptr<Device>;

} // namespace platform::metal
