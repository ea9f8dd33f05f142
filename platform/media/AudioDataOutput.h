#pragma once

#include "platform/media/CaptureOutput.h"

#include <functional>

namespace platform::media {

// Hands captured sound to a callback (level meters, waveforms). The samples
// have passed their connection's channel volume; the channels' levels are
// up to date when the handler runs. The handler runs on the session's reader
// thread; setSampleHandler is thread-safe.
class AudioDataOutput : public CaptureOutput
{
public:
    using SampleHandler = std::function<void(const AudioSample& sample, const CaptureConnection& connection)>;

    bool acceptsMediaType(MediaType type) const override { return type == MediaType::Audio; }
    void setSampleHandler(SampleHandler handler);

protected:
    void handleAudio(const CaptureConnection& connection, const AudioSample& sample) override;

private:
    Guarded<std::shared_ptr<SampleHandler>> m_handler;
};

using AudioDataOutputPtr = std::shared_ptr<AudioDataOutput>;

} // namespace platform::media
