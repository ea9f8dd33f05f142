#pragma once

#include "platform/foundation/Guarded.h"
#include "platform/media/CaptureSession.h"
#include "platform/media/VideoDataOutput.h"

#include <QImage>

#include <functional>
#include <memory>

namespace app {

// The live picture of a capture session, for a window to draw: keeps the
// newest frame of the session it points at. Pointing it at another session
// moves it there. Owned by its recorder; used on the main thread, except
// currentFrame()/frameSize(), which are thread-safe.
class CapturePreviewLayer
{
public:
    CapturePreviewLayer();
    ~CapturePreviewLayer();
    CapturePreviewLayer(const CapturePreviewLayer&) = delete;
    CapturePreviewLayer& operator=(const CapturePreviewLayer&) = delete;

    void setSession(const platform::media::CaptureSessionPtr& session);
    platform::media::CaptureSessionPtr session() const { return m_session.lock(); }
    // Leaves the session (the preview shows nothing afterwards).
    void removeFromSuperlayer();

    platform::media::PixelBufferPtr currentBuffer() const { return m_latest->copy(); }
    // The newest frame; camera pictures (opaque BGRA) are shown in place,
    // without a copy, as RGB32 images that keep their buffer.
    QImage currentFrame() const;
    QSize frameSize() const;

    // Runs on the main queue after new frames arrived (at most one queued
    // call at a time).
    void setFrameHandler(std::function<void()> handler);

private:
    std::weak_ptr<platform::media::CaptureSession> m_session;
    platform::media::VideoDataOutputPtr m_output = std::make_shared<platform::media::VideoDataOutput>();
    std::shared_ptr<platform::Guarded<platform::media::PixelBufferPtr>> m_latest =
        std::make_shared<platform::Guarded<platform::media::PixelBufferPtr>>();
    struct Notify;
    std::shared_ptr<Notify> m_notify;
};

} // namespace app
