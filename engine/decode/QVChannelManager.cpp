#include "engine/decode/QVChannelManager.h"

#include "engine/decode/DecodeLog.h"

#include <algorithm>

namespace engine {

QVChannelManager& QVChannelManager::defaultManager()
{
    static QVChannelManager shared;
    return shared;
}

platform::media::AudioMixPtr QVChannelManager::audioMixWithAssetTrack(const platform::media::MediaTrackInfo& track) const
{
    if (track.mediaType != platform::media::MediaType::Audio)
        return nullptr;
    auto mix = std::make_shared<platform::media::AudioMix>();
    mix->tap = [this](float* const* channels, int channelCount, int frames,
                      const platform::media::SourceAudio& sourceAudio) {
        const int delivered = sourceAudio(channels, frames);
        if (delivered < 0) {
            qCWarning(lcDecode, "Error from GetSourceAudio: %d", delivered);
            return 0;
        }
        if (channelCount > 1) {
            const std::int32_t choice = audioChannel();
            const float left = choice == kRightOnly ? 0.0f : 1.0f;
            const float right = choice == kLeftOnly ? 0.0f : 1.0f;
            std::transform(channels[0], channels[0] + delivered, channels[0], [left](float v) { return v * left; });
            std::transform(channels[1], channels[1] + delivered, channels[1], [right](float v) { return v * right; });
        }
        return delivered;
    };
    return mix;
}

} // namespace engine
