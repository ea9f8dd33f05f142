#pragma once

#include "platform/metal/CommandBuffer.h"
#include "platform/metal/Commands.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace platform::metal {

struct CommandBuffer::Impl
{
    explicit Impl(std::shared_ptr<Device> owner) : device(std::move(owner)) {}

    // Runs the commands, unless they already ran. GL thread only.
    void execute(const std::shared_ptr<CommandBuffer>& self);
    // Sets the final status, wakes the waiters and hands the handlers to
    // the completion thread.
    void finish(const std::shared_ptr<CommandBuffer>& self, Status final);
    void setStatus(Status next);
    // What every encoder does for a fence wait and at its end.
    void recordBarrier(bool encoderEnded);
    void endEncoder(bool& encoderEnded);

    // Recording thread until the commit, then the GL thread, which empties
    // it once the commands have run so that nothing they hold lives on.
    std::vector<Command> commands;
    std::vector<std::unique_ptr<ComputeCommandEncoder>> computeEncoders;
    std::vector<std::unique_ptr<BlitCommandEncoder>> blitEncoders;
    std::vector<std::unique_ptr<RenderCommandEncoder>> renderEncoders;
    bool encoderOpen = false;
    bool committed = false;

    std::shared_ptr<Device> device;
    std::atomic<bool> executed{false};
    std::mutex mutex;
    std::condition_variable statusChanged;
    Status status = Status::NotEnqueued; // guarded by mutex
    std::vector<Handler> handlers;       // guarded by mutex
};

} // namespace platform::metal
