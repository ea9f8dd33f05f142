#pragma once

#include "platform/media/FFmpegHandles.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

namespace platform::media {

// A sample converter between two formats, with the default channel layout of
// each channel count. Mono sound going to more channels is copied into every
// channel at its own level (FFmpeg would lower it by 3 dB), as a microphone
// is heard in both ears. nullptr when FFmpeg refuses the formats.
platform::media::SwrContextPtr makeResampler(int inChannels, AVSampleFormat inFormat, int inRate,
                                             int outChannels, AVSampleFormat outFormat, int outRate);
// The same from a stream's own channel layout.
platform::media::SwrContextPtr makeResampler(const AVChannelLayout& inLayout, AVSampleFormat inFormat, int inRate,
                                             int outChannels, AVSampleFormat outFormat, int outRate);

} // namespace platform::media
