#pragma once

#include "platform/media/AudioMix.h"
#include "platform/media/MediaAsset.h"

#include <atomic>
#include <cstdint>

namespace engine {

// Holds the process-wide channel choice the player wrapper hands it (0 both,
// 1 left only, 2 right only) and builds, on request, an audio mix whose tap
// silences the channel that was not chosen.
//
// Thread-safe: the choice is read by the tap on the sound thread while the
// caller changes it.
class QVChannelManager
{
public:
    static constexpr std::int32_t kStereo = 0;
    static constexpr std::int32_t kLeftOnly = 1;
    static constexpr std::int32_t kRightOnly = 2;

    static QVChannelManager& defaultManager();

    std::int32_t audioChannel() const { return m_audioChannel.load(); }
    void setAudioChannel(std::int32_t channel) { m_audioChannel.store(channel); }

    // A mix whose tap passes the source's frames with the unchosen channel
    // zeroed (mono stays unchanged); null for a track without sound.
    platform::media::AudioMixPtr audioMixWithAssetTrack(const platform::media::MediaTrackInfo& track) const;

private:
    QVChannelManager() = default;

    std::atomic<std::int32_t> m_audioChannel{kStereo};
};

} // namespace engine
