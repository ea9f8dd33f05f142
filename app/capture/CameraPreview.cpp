#include "app/capture/CameraPreview.h"

namespace app {

using namespace platform::media;

CameraPreview::~CameraPreview()
{
    stop();
}

void CameraPreview::start(const Device& device, bool mirrored)
{
    stop();
    m_device = device;
    m_session = CaptureSession::create();
    m_previewLayer = std::make_unique<CapturePreviewLayer>();
    m_previewLayer->setSession(m_session);
    if (device && (device->hasMediaType(MediaType::Video) || device->hasMediaType(MediaType::Muxed))) {
        auto input = DeviceInput::create(device);
        if (input && m_session->canAddInput(input)) {
            m_session->addInput(input);
            m_input = input;
        }
    }
    m_output = std::make_shared<VideoDataOutput>();
    m_output->setSampleHandler([latest = m_latestFrame](const VideoSample& sample, const CaptureConnection&) {
        latest->with([&](PixelBufferPtr& buffer) { buffer = sample.buffer; });
    });
    m_session->addOutput(m_output);
    m_session->beginConfiguration();
    for (const QString& preset : {kSessionPreset352x288, kSessionPreset320x240, kSessionPresetLow}) {
        if (m_session->canSetSessionPreset(preset)) {
            m_session->setSessionPreset(preset);
            break;
        }
    }
    if (const CaptureConnectionPtr video = videoConnection()) {
        video->setEnabled(true);
        video->setVideoMinFrameDuration(100.0 / 2500.0);
        video->setVideoMirrored(mirrored);
    }
    m_session->commitConfiguration();
}

void CameraPreview::startRunning()
{
    if (m_session)
        m_session->startRunning();
}

void CameraPreview::stop()
{
    if (!m_session)
        return;
    m_previewLayer->removeFromSuperlayer();
    m_session->stopRunning();
    m_output->setSampleHandler(nullptr);
    m_session.reset();
    m_previewLayer.reset();
    m_device.reset();
    m_output.reset();
    m_input.reset();
    m_latestFrame->with([](PixelBufferPtr& buffer) { buffer.reset(); });
}

CaptureConnectionPtr CameraPreview::videoConnection() const
{
    return m_output ? m_output->connectionWithMediaType(MediaType::Video) : nullptr;
}

void CameraPreview::setVideoMirrored(bool mirrored)
{
    if (const CaptureConnectionPtr video = videoConnection())
        video->setVideoMirrored(mirrored);
}

} // namespace app
