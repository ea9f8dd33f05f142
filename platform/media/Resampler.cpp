#include "platform/media/Resampler.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <vector>

namespace platform::media {

platform::media::SwrContextPtr makeResampler(const AVChannelLayout& inLayout, AVSampleFormat inFormat, int inRate,
                                             int outChannels, AVSampleFormat outFormat, int outRate)
{
    AVChannelLayout outLayout;
    av_channel_layout_default(&outLayout, outChannels);
    // FFmpeg takes the layouts as writable, though it only reads them.
    AVChannelLayout input{};
    if (av_channel_layout_copy(&input, &inLayout) < 0)
        return nullptr;
    SwrContext* raw = nullptr;
    const int status =
        swr_alloc_set_opts2(&raw, &outLayout, outFormat, outRate, &input, inFormat, inRate, 0, nullptr);
    av_channel_layout_uninit(&input);
    platform::media::SwrContextPtr swr(raw);
    if (status < 0 || !swr)
        return nullptr;
    if (inLayout.nb_channels == 1 && outChannels > 1) {
        const std::vector<double> matrix(size_t(outChannels), 1.0);
        if (swr_set_matrix(swr.get(), matrix.data(), 1) < 0)
            return nullptr;
    }
    if (swr_init(swr.get()) < 0)
        return nullptr;
    return swr;
}

platform::media::SwrContextPtr makeResampler(int inChannels, AVSampleFormat inFormat, int inRate,
                                             int outChannels, AVSampleFormat outFormat, int outRate)
{
    AVChannelLayout inLayout;
    av_channel_layout_default(&inLayout, inChannels);
    return makeResampler(inLayout, inFormat, inRate, outChannels, outFormat, outRate);
}

} // namespace platform::media
