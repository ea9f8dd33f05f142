#pragma once

#include "platform/metal/CommandEncoders.h"

#include <functional>
#include <memory>

namespace platform::metal {

class CommandQueue;
class Device;

// Work recorded for the GPU. Committed buffers run on the GPU thread one at
// a time in commit order (across all queues of the device); completion
// handlers then run on the device's completion thread, in order. Record on
// one thread; commit, wait and status are thread-safe.
class CommandBuffer : public std::enable_shared_from_this<CommandBuffer>
{
public:
    enum class Status { NotEnqueued, Enqueued, Committed, Scheduled, Completed, Error };
    using Handler = std::function<void(CommandBuffer&)>;

    ~CommandBuffer();
    CommandBuffer(const CommandBuffer&) = delete;
    CommandBuffer& operator=(const CommandBuffer&) = delete;

    // Encoders live until the buffer is committed; null after the commit or
    // while another encoder has not ended.
    ComputeCommandEncoder* computeCommandEncoder();
    BlitCommandEncoder* blitCommandEncoder();
    RenderCommandEncoder* renderCommandEncoderWithDescriptor(const RenderPassDescriptor& pass);

    // Reserves the buffer's place; buffers run in commit order, which the
    // program's single-threaded graph drivers keep equal to enqueue order.
    void enqueue();
    void commit();
    // Returns once the buffer has run (at once when it was never committed).
    void waitUntilCompleted();
    // Handlers added before the commit run after the buffer has run.
    void addCompletedHandler(Handler handler);
    Status status() const;

private:
    friend class CommandQueue;
    friend class ComputeCommandEncoder;
    friend class BlitCommandEncoder;
    friend class RenderCommandEncoder;
    explicit CommandBuffer(std::shared_ptr<Device> device);
    struct Impl;
    std::unique_ptr<Impl> d;
};

using CommandBufferPtr = std::shared_ptr<CommandBuffer>;

// Hands out command buffers of its device.
class CommandQueue
{
public:
    explicit CommandQueue(std::shared_ptr<Device> device) : m_device(std::move(device)) {}
    CommandBufferPtr commandBuffer();

private:
    std::shared_ptr<Device> m_device;
};

using CommandQueuePtr = std::shared_ptr<CommandQueue>;

} // namespace platform::metal
