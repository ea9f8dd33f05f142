#include "platform/media/DeviceInput.h"

namespace platform::media {

std::shared_ptr<DeviceInput> DeviceInput::create(const CaptureDevicePtr& device, Error* error)
{
    if (!device) {
        setError(error, Error::make(QStringLiteral("CaptureDeviceInput"), -1, QStringLiteral("No device")));
        return nullptr;
    }
    return std::shared_ptr<DeviceInput>(new DeviceInput(device));
}

QList<MediaType> DeviceInput::portMediaTypes() const
{
    // A muxed device delivers its picture and its sound on separate ports.
    if (m_device->hasMediaType(MediaType::Muxed))
        return {MediaType::Video, MediaType::Audio};
    return m_device->mediaTypes();
}

CaptureSourceSpec DeviceInput::sourceSpec() const
{
    CaptureSourceSpec spec = m_device->source();
    const CaptureDeviceFormat format = m_device->activeFormat();
    if (spec.inputFormat == QLatin1String("pulse")) {
        spec.options.insert(QStringLiteral("channels"), QString::number(audioChannelCount()));
        const int rate = format.sampleRate > 0 ? format.sampleRate : 48000;
        spec.options.insert(QStringLiteral("sample_rate"), QString::number(rate));
        // Packets of 20 ms: the server's default fragments last seconds.
        spec.options.insert(QStringLiteral("fragment_size"),
                            QString::number(rate / 50 * audioChannelCount() * 2));
    } else if (spec.inputFormat == QLatin1String("v4l2") && format.dimensions.isValid()) {
        spec.options.insert(
            QStringLiteral("video_size"),
            QStringLiteral("%1x%2").arg(format.dimensions.width()).arg(format.dimensions.height()));
        if (format.maxFrameRate > 0)
            spec.options.insert(QStringLiteral("framerate"), QString::number(format.maxFrameRate));
        // Without it the driver keeps whichever encoding it last served,
        // which may not offer this size at this rate.
        if (!format.pixelFormat.isEmpty())
            spec.options.insert(QStringLiteral("input_format"), format.pixelFormat);
    }
    return spec;
}

int DeviceInput::audioChannelCount() const
{
    if (!m_device->hasMediaType(MediaType::Audio) && !m_device->hasMediaType(MediaType::Muxed))
        return 0;
    const int channels = m_device->activeFormat().channelsPerFrame;
    return channels > 0 ? std::min(channels, 2) : 2;
}

} // namespace platform::media
