#include "app/airplay/AudioStreamFormat.h"

namespace app {

std::optional<AudioStreamFormat> AudioStreamFormat::forAudioFormat(std::int64_t audioFormat)
{
    switch (audioFormat) {
    case kAppleLossless:
        return AudioStreamFormat{"96 AppleLossless", "96 352 0 16 40 10 14 2 255 0 0 44100"};
    case kAacEld:
        return AudioStreamFormat{"96 mpeg4-generic/44100/2", "96 mode=AAC-eld; constantDuration=480"};
    case kAacMain:
        // Named so that the session answers; the RTP session plays none of it.
        return AudioStreamFormat{"96 mpeg4-generic/44100/2", "96 mode=AAC-main; constantDuration=1024"};
    default:
        return std::nullopt;
    }
}

} // namespace app
