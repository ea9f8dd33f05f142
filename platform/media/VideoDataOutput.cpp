#include "platform/media/VideoDataOutput.h"

namespace platform::media {

void VideoDataOutput::setSampleHandler(SampleHandler handler)
{
    auto shared = handler ? std::make_shared<SampleHandler>(std::move(handler)) : nullptr;
    m_handler.with([&](std::shared_ptr<SampleHandler>& h) { h = std::move(shared); });
}

void VideoDataOutput::handleVideo(const CaptureConnection& connection, const VideoSample& sample)
{
    if (const auto handler = m_handler.copy())
        (*handler)(sample, connection);
}

} // namespace platform::media
