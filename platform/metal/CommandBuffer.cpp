#include "platform/metal/CommandBuffer.h"

#include "platform/gl/GLThread.h"
#include "platform/metal/CommandBufferImpl.h"
#include "platform/metal/DeviceImpl.h"

namespace platform::metal {

namespace {

bool isCommitted(CommandBuffer::Status status)
{
    return status != CommandBuffer::Status::NotEnqueued && status != CommandBuffer::Status::Enqueued;
}

bool isFinal(CommandBuffer::Status status)
{
    return status == CommandBuffer::Status::Completed || status == CommandBuffer::Status::Error;
}

} // namespace

void CommandBuffer::Impl::execute(const std::shared_ptr<CommandBuffer>& self)
{
    if (executed.exchange(true))
        return;
    setStatus(Status::Scheduled);
    device->impl().run(commands);
    std::vector<Command>().swap(commands);
    finish(self, Status::Completed);
}

void CommandBuffer::Impl::finish(const std::shared_ptr<CommandBuffer>& self, Status final)
{
    std::vector<Handler> pending;
    {
        std::lock_guard lock(mutex);
        status = final;
        pending.swap(handlers);
    }
    statusChanged.notify_all();
    if (!pending.empty()) {
        device->impl().completion->async([self, pending = std::move(pending)] {
            for (const Handler& handler : pending)
                handler(*self);
        });
    }
}

void CommandBuffer::Impl::setStatus(Status next)
{
    std::lock_guard lock(mutex);
    status = next;
}

void CommandBuffer::Impl::recordBarrier(bool encoderEnded)
{
    if (!encoderEnded)
        commands.emplace_back(BarrierCommand{});
}

void CommandBuffer::Impl::endEncoder(bool& encoderEnded)
{
    encoderEnded = true;
    encoderOpen = false;
}

CommandBuffer::CommandBuffer(std::shared_ptr<Device> device) : d(std::make_unique<Impl>(std::move(device))) {}

CommandBuffer::~CommandBuffer() = default;

ComputeCommandEncoder* CommandBuffer::computeCommandEncoder()
{
    if (d->encoderOpen || d->committed)
        return nullptr;
    d->encoderOpen = true;
    return d->computeEncoders.emplace_back(new ComputeCommandEncoder(this)).get();
}

BlitCommandEncoder* CommandBuffer::blitCommandEncoder()
{
    if (d->encoderOpen || d->committed)
        return nullptr;
    d->encoderOpen = true;
    return d->blitEncoders.emplace_back(new BlitCommandEncoder(this)).get();
}

RenderCommandEncoder* CommandBuffer::renderCommandEncoderWithDescriptor(const RenderPassDescriptor& pass)
{
    if (d->encoderOpen || d->committed)
        return nullptr;
    d->encoderOpen = true;
    return d->renderEncoders.emplace_back(new RenderCommandEncoder(this, pass)).get();
}

void CommandBuffer::enqueue()
{
    std::lock_guard lock(d->mutex);
    if (d->status == Status::NotEnqueued)
        d->status = Status::Enqueued;
}

void CommandBuffer::commit()
{
    if (d->committed)
        return;
    // An encoder left open ends here; encoders live until now.
    for (const auto& encoder : d->renderEncoders)
        encoder->endEncoding();
    d->committed = true;
    d->encoderOpen = false;
    d->computeEncoders.clear();
    d->blitEncoders.clear();
    d->renderEncoders.clear();
    d->setStatus(Status::Committed);
    const std::shared_ptr<CommandBuffer> self = shared_from_this();
    if (!d->device->impl().gl->post([self] { self->d->execute(self); })) {
        std::vector<Command>().swap(d->commands);
        d->finish(self, Status::Error);
    }
}

void CommandBuffer::waitUntilCompleted()
{
    {
        std::lock_guard lock(d->mutex);
        if (!isCommitted(d->status) || isFinal(d->status))
            return;
    }
    // The GL thread cannot wait for itself: it runs the buffer now, and
    // skips it when its turn comes.
    if (d->device->impl().gl->isCurrent()) {
        d->execute(shared_from_this());
        return;
    }
    std::unique_lock lock(d->mutex);
    d->statusChanged.wait(lock, [this] { return isFinal(d->status); });
}

void CommandBuffer::addCompletedHandler(Handler handler)
{
    if (!handler)
        return;
    {
        std::lock_guard lock(d->mutex);
        if (!isFinal(d->status)) {
            d->handlers.push_back(std::move(handler));
            return;
        }
    }
    d->device->impl().completion->async(
        [self = shared_from_this(), handler = std::move(handler)] { handler(*self); });
}

CommandBuffer::Status CommandBuffer::status() const
{
    std::lock_guard lock(d->mutex);
    return d->status;
}

CommandBufferPtr CommandQueue::commandBuffer()
{
    if (!m_device)
        return nullptr;
    return CommandBufferPtr(new CommandBuffer(m_device));
}

} // namespace platform::metal
