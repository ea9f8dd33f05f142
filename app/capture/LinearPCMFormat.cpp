#include "app/capture/LinearPCMFormat.h"

#include "app/capture/CaptureLog.h"

namespace app {

LinearPCMFormat LinearPCMFormat::signedInteger(double sampleRate, uint32_t channels, uint32_t bitsPerChannel)
{
    LinearPCMFormat format;
    format.sampleRate = sampleRate;
    format.channelsPerFrame = channels;
    format.bitsPerChannel = bitsPerChannel;
    format.bytesPerFrame = format.bytesPerPacket = channels * bitsPerChannel / 8;
    return format;
}

std::optional<platform::audio::StreamFormat> LinearPCMFormat::streamFormat() const
{
    using platform::audio::SampleFormat;
    if ((bitsPerChannel != 16 && bitsPerChannel != 32) || channelsPerFrame == 0 || channelsPerFrame > 32 ||
        !(sampleRate > 0) || sampleRate > 384000) {
        qCWarning(lcCapture) << "cannot play" << bitsPerChannel << "bit sound with" << channelsPerFrame
                             << "channels at" << sampleRate << "Hz";
        return std::nullopt;
    }
    return platform::audio::StreamFormat{bitsPerChannel == 16 ? SampleFormat::Int16 : SampleFormat::Int32,
                                         uint32_t(sampleRate), uint8_t(channelsPerFrame)};
}

} // namespace app
