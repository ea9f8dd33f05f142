#pragma once

#include "app/capture/CapturePreviewLayer.h"
#include "platform/foundation/Guarded.h"
#include "platform/media/CaptureSession.h"
#include "platform/media/DeviceInput.h"
#include "platform/media/VideoDataOutput.h"

#include <memory>

namespace app {

// The camera picture of picture-in-picture: a capture session of its own on
// one camera, shown by its preview layer, whose newest frame window
// recordings draw into their frames. It takes a small preset and at most 25
// frames a second.
//
// Lifecycle: start() makes the session, startRunning() runs it (at once, or
// when a camera that was not connected connects), stop() drops it. A preview
// is independent of the recorder's main session.
//
// Threads: every public method on the main thread. The newest frame is
// written by the camera's reader thread and read by the window recorder's
// frame queue, both under its own lock; its holder is shared, so it outlives
// the preview. Owned by its ScreenRecorder.
class CameraPreview
{
public:
    using Device = platform::media::CaptureDevicePtr;
    using LatestFrame = platform::Guarded<platform::media::PixelBufferPtr>;

    CameraPreview() = default;
    ~CameraPreview();
    CameraPreview(const CameraPreview&) = delete;
    CameraPreview& operator=(const CameraPreview&) = delete;

    // Makes the preview session for `device`, mirrored or not, in place of
    // any earlier one. A device without a picture (or none) gives a session
    // that shows nothing and holds no frames. The session runs once
    // startRunning() is called.
    void start(const Device& device, bool mirrored);
    void startRunning();
    // Drops the session, its layer and the last frame, so window frames stop
    // showing it. Does nothing when no preview exists.
    void stop();

    // A preview session exists (it may still wait for its camera).
    bool isRunning() const { return m_session != nullptr; }
    Device device() const { return m_device; }
    // The camera's input could be added to the session.
    bool hasCameraInput() const { return m_input != nullptr; }
    CapturePreviewLayer* previewLayer() const { return m_previewLayer.get(); }
    std::shared_ptr<const LatestFrame> latestFrame() const { return m_latestFrame; }

    platform::media::CaptureConnectionPtr videoConnection() const;
    void setVideoMirrored(bool mirrored);

private:
    platform::media::CaptureSessionPtr m_session;
    std::shared_ptr<platform::media::DeviceInput> m_input;
    platform::media::VideoDataOutputPtr m_output;
    Device m_device;
    std::unique_ptr<CapturePreviewLayer> m_previewLayer;
    std::shared_ptr<LatestFrame> m_latestFrame = std::make_shared<LatestFrame>();
};

} // namespace app
