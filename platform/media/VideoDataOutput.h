#pragma once

#include "platform/media/CaptureOutput.h"

#include <functional>

namespace platform::media {

// Hands every captured picture to a callback: previews, frame grabbers, the
// permission probe. The handler runs on the session's reader thread; keep it
// short. setSampleHandler is thread-safe; a cleared handler stops delivery.
class VideoDataOutput : public CaptureOutput
{
public:
    using SampleHandler = std::function<void(const VideoSample& sample, const CaptureConnection& connection)>;

    bool acceptsMediaType(MediaType type) const override { return type == MediaType::Video; }
    void setSampleHandler(SampleHandler handler);

protected:
    void handleVideo(const CaptureConnection& connection, const VideoSample& sample) override;

private:
    Guarded<std::shared_ptr<SampleHandler>> m_handler;
};

using VideoDataOutputPtr = std::shared_ptr<VideoDataOutput>;

} // namespace platform::media
