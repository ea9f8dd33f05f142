#include "platform/media/CaptureConnection.h"

#include "platform/media/DeviceInput.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::media {

CaptureConnection::CaptureConnection(MediaType mediaType, CaptureInputPtr input)
    : m_mediaType(mediaType), m_input(std::move(input))
{
    if (mediaType == MediaType::Audio && m_input) {
        for (int i = 0; i < m_input->audioChannelCount(); ++i)
            m_channels.append(std::make_shared<AudioChannel>());
    }
}

bool CaptureConnection::isVideoMirroringSupported() const
{
    return m_mediaType == MediaType::Video && std::dynamic_pointer_cast<DeviceInput>(m_input) != nullptr;
}

void CaptureConnection::applyAudioChannels(AudioSample& sample) const
{
    const int channels = sample.channels;
    const int frames = sample.frameCount();
    for (int c = 0; c < channels && c < m_channels.size(); ++c) {
        double sum = 0;
        float peak = 0;
        for (int i = 0; i < frames; ++i) {
            const float v = sample.samples[size_t(i) * channels + c];
            sum += double(v) * v;
            peak = std::max(peak, std::fabs(v));
        }
        const double rms = frames > 0 ? std::sqrt(sum / frames) : 0;
        auto toDb = [](double value) {
            return value > 1e-5 ? float(20.0 * std::log10(value)) : -100.0f;
        };
        const AudioChannelPtr& channel = m_channels.at(c);
        channel->setLevels(toDb(rms), toDb(peak));
        const float gain = channel->isEnabled() ? channel->volume() : 0.0f;
        if (gain == 1.0f)
            continue;
        for (int i = 0; i < frames; ++i)
            sample.samples[size_t(i) * channels + c] *= gain;
    }
}

PixelBufferPtr CaptureConnection::deliveredPicture(const PixelBufferPtr& buffer) const
{
    if (!m_mirrored || !buffer || bytesPerPixel(buffer->pixelFormat()) != 4)
        return buffer;
    PixelBufferPtr mirrored = PixelBuffer::create(buffer->pixelFormat(), buffer->width(), buffer->height());
    if (!mirrored)
        return buffer;
    PixelBufferLock source(buffer, PixelBuffer::ReadOnly);
    const int width = buffer->width();
    for (int y = 0; y < buffer->height(); ++y) {
        const auto* in =
            reinterpret_cast<const uint32_t*>(buffer->baseAddress() + size_t(y) * buffer->bytesPerRow());
        auto* out =
            reinterpret_cast<uint32_t*>(mirrored->baseAddress() + size_t(y) * mirrored->bytesPerRow());
        for (int x = 0; x < width; ++x)
            out[x] = in[width - 1 - x];
    }
    return mirrored;
}

} // namespace platform::media
