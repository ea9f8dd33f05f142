#pragma once

#include <functional>
#include <memory>

namespace platform::media {

// Fills the non-interleaved channels with up to `frames` frames of the item's
// sound and answers how many it gave.
using SourceAudio = std::function<int(float* const* channels, int frames)>;

// A processing tap on a player's sound. Asked for `frames` frames (at most
// PlayerSound::kMaxTapFrames) in `channelCount` non-interleaved float
// channels, it pulls the item's sound through `source` as often as it needs
// and answers how many frames it delivered into `channels`; frames it does
// not deliver play as silence. It runs on the sound server's thread.
using AudioTap =
    std::function<int(float* const* channels, int channelCount, int frames, const SourceAudio& source)>;

// The processing a player item applies to its sound: the tap of its first
// sound track.
struct AudioMix
{
    AudioTap tap;
};

using AudioMixPtr = std::shared_ptr<const AudioMix>;

} // namespace platform::media
