#include "platform/media/Resampler.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <vector>

namespace platform::media {

platform::media::SwrContextPtr makeResampler(int inChannels, AVSampleFormat inFormat, int inRate,
                                             int outChannels, AVSampleFormat outFormat, int outRate)
{
    AVChannelLayout inLayout, outLayout;
    av_channel_layout_default(&inLayout, inChannels);
    av_channel_layout_default(&outLayout, outChannels);
    SwrContext* raw = nullptr;
    const int status =
        swr_alloc_set_opts2(&raw, &outLayout, outFormat, outRate, &inLayout, inFormat, inRate, 0, nullptr);
    platform::media::SwrContextPtr swr(raw);
    if (status < 0 || !swr)
        return nullptr;
    if (inChannels == 1 && outChannels > 1) {
        const std::vector<double> matrix(size_t(outChannels), 1.0);
        if (swr_set_matrix(swr.get(), matrix.data(), 1) < 0)
            return nullptr;
    }
    if (swr_init(swr.get()) < 0)
        return nullptr;
    return swr;
}

} // namespace platform::media
