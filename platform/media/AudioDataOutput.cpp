#include "platform/media/AudioDataOutput.h"

namespace platform::media {

void AudioDataOutput::setSampleHandler(SampleHandler handler)
{
    auto shared = handler ? std::make_shared<SampleHandler>(std::move(handler)) : nullptr;
    m_handler.with([&](std::shared_ptr<SampleHandler>& h) { h = std::move(shared); });
}

void AudioDataOutput::handleAudio(const CaptureConnection& connection, const AudioSample& sample)
{
    if (const auto handler = m_handler.copy())
        (*handler)(sample, connection);
}

} // namespace platform::media
