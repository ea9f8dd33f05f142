#include "app/capture/CapturePreviewLayer.h"

#include "platform/foundation/Dispatch.h"

#include <atomic>

namespace app {

using namespace platform::media;

struct CapturePreviewLayer::Notify
{
    std::atomic<bool> queued = false;
    platform::Guarded<std::function<void()>> handler;
};

CapturePreviewLayer::CapturePreviewLayer() : m_notify(std::make_shared<Notify>())
{
    m_output->setSampleHandler([latest = m_latest, notify = std::weak_ptr<Notify>(m_notify)](
                                   const VideoSample& sample, const CaptureConnection&) {
        latest->with([&](PixelBufferPtr& buffer) { buffer = sample.buffer; });
        auto n = notify.lock();
        if (!n || n->queued.exchange(true))
            return;
        platform::Dispatch::main()->async([notify] {
            auto n = notify.lock();
            if (!n)
                return;
            n->queued = false;
            if (auto handler = n->handler.copy())
                handler();
        });
    });
}

CapturePreviewLayer::~CapturePreviewLayer()
{
    m_output->setSampleHandler(nullptr);
    removeFromSuperlayer();
}

void CapturePreviewLayer::setSession(const CaptureSessionPtr& session)
{
    if (auto old = m_session.lock(); old == session)
        return;
    removeFromSuperlayer();
    m_session = session;
    if (session && session->canAddOutput(m_output))
        session->addOutput(m_output);
}

void CapturePreviewLayer::removeFromSuperlayer()
{
    if (auto old = m_session.lock())
        old->removeOutput(m_output);
    m_session.reset();
}

QImage CapturePreviewLayer::currentFrame() const
{
    const PixelBufferPtr buffer = m_latest->copy();
    if (!buffer)
        return {};
    if (buffer->pixelFormat() != PixelFormat::BGRA32)
        return buffer->toImage();
    // A live 1080p picture is 8 MB: the image reads the buffer in place, and
    // keeps it (read-locked) for as long as the image lives.
    struct Held
    {
        explicit Held(const PixelBufferPtr& frame) : buffer(frame), lock(frame, PixelBuffer::ReadOnly) {}
        PixelBufferPtr buffer;
        PixelBufferLock lock;
    };
    auto* held = new Held(buffer);
    return QImage(
        buffer->baseAddress(), buffer->width(), buffer->height(), buffer->bytesPerRow(), QImage::Format_RGB32,
        [](void* info) { delete static_cast<Held*>(info); }, held);
}

QSize CapturePreviewLayer::frameSize() const
{
    const PixelBufferPtr buffer = m_latest->copy();
    return buffer ? buffer->size() : QSize();
}

void CapturePreviewLayer::setFrameHandler(std::function<void()> handler)
{
    m_notify->handler.with([&](std::function<void()>& h) { h = std::move(handler); });
}

} // namespace app
