#pragma once

#include "platform/media/AudioChannel.h"
#include "platform/media/CaptureInput.h"
#include "platform/media/MediaSample.h"

#include <QList>

#include <atomic>

namespace platform::media {

// The path of one media type from one input into one output. The session
// makes it when both are present; settings are thread-safe.
class CaptureConnection
{
public:
    CaptureConnection(MediaType mediaType, CaptureInputPtr input);

    MediaType mediaType() const { return m_mediaType; }
    CaptureInputPtr input() const { return m_input; }

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

    // Sound connections: one channel object per channel of the input.
    const QList<AudioChannelPtr>& audioChannels() const { return m_channels; }

    // Picture connections.
    bool isVideoMirroringSupported() const;
    bool isVideoMirrored() const { return m_mirrored; }
    void setVideoMirrored(bool mirrored) { m_mirrored = mirrored; }
    double videoMinFrameDuration() const { return m_minFrameDuration; }
    void setVideoMinFrameDuration(double seconds) { m_minFrameDuration = seconds; }

    // Applies the channels' volume and switch to interleaved samples and
    // records the levels (before volume) in the channels.
    void applyAudioChannels(AudioSample& sample) const;
    // The picture as the connection delivers it (mirrored when asked).
    PixelBufferPtr deliveredPicture(const PixelBufferPtr& buffer) const;

private:
    const MediaType m_mediaType;
    const CaptureInputPtr m_input;
    QList<AudioChannelPtr> m_channels;
    std::atomic<bool> m_enabled = true;
    std::atomic<bool> m_mirrored = false;
    std::atomic<double> m_minFrameDuration = 0;
};

using CaptureConnectionPtr = std::shared_ptr<CaptureConnection>;

} // namespace platform::media
