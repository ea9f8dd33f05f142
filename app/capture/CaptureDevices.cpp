#include "app/capture/CaptureDevices.h"

#include "app/audio/AudioDeviceCodes.h"
#include "app/audio/AudioRoutingDevices.h"
#include "app/audio/AutoAudioCenter.h"

namespace app {

using namespace platform::media;

QList<CaptureDevices::Device> CaptureDevices::devices()
{
    return CaptureDeviceRegistry::devices();
}

QList<CaptureDevices::Device> CaptureDevices::devicesWithMediaType(MediaType type)
{
    return CaptureDeviceRegistry::devicesWithMediaType(type);
}

CaptureDevices::Device CaptureDevices::defaultDeviceWithMediaType(MediaType type)
{
    return CaptureDeviceRegistry::defaultDeviceWithMediaType(type);
}

QList<CaptureDevices::Device> CaptureDevices::audioDevices()
{
    QList<Device> result;
    for (const AudioCaptureDevice& device : AudioCaptureDevice::recordableDevices())
        result.append(captureDeviceForAudio(device));
    for (const Device& device :
         devicesWithMediaType(MediaType::Audio) + devicesWithMediaType(MediaType::Muxed)) {
        // Sound-server sources are listed above, by the routing centre's names.
        if (device->source().inputFormat != QLatin1String("pulse"))
            result.append(device);
    }
    return result;
}

QList<CaptureDevices::Device> CaptureDevices::videoDevices()
{
    return devicesWithMediaType(MediaType::Video) + devicesWithMediaType(MediaType::Muxed);
}

QSize CaptureDevices::videoSize(const Device& device)
{
    return device ? device->activeFormat().dimensions : QSize();
}

CaptureDevices::Device CaptureDevices::defaultAudioDevice()
{
    if (const auto device = AudioCaptureDevice::defaultDevice())
        return captureDeviceForAudio(*device);
    return defaultDeviceWithMediaType(MediaType::Audio);
}

CaptureDevices::Device CaptureDevices::defaultVideoDevice()
{
    return defaultDeviceWithMediaType(MediaType::Video);
}

CaptureDevices::Device CaptureDevices::captureDeviceForAudio(const AudioCaptureDevice& device)
{
    CaptureDevice::Description description;
    description.uniqueID = device.uniqueID;
    description.localizedName = device.localizedName;
    description.mediaTypes = {MediaType::Audio};
    description.transportType =
        AudioRoutingDevices::isRoutingDeviceUID(device.uniqueID)  ? TransportType::Virtual
        : device.transportType == AudioDeviceCodes::kTransportUSB ? TransportType::USB
                                                                  : TransportType::BuiltIn;
    description.source = {QStringLiteral("pulse"), device.sourceName, {}};
    return std::make_shared<CaptureDevice>(description);
}

CaptureDevices::DeviceToRecord CaptureDevices::deviceToRecord(const Device& device)
{
    if (!device || !AudioRoutingDevices::isRoutingDeviceUID(device->uniqueID()))
        return {device, nullptr};
    AutoAudioCenter::AggregateLease aggregateUse;
    if (device->uniqueID() == AudioRoutingDevices::kAggregateUID)
        aggregateUse = AutoAudioCenter::defaultCenter().useAggregateDevice();
    const auto routed = AudioCaptureDevice::deviceWithUniqueID(device->uniqueID());
    if (!routed)
        return {};
    return {captureDeviceForAudio(*routed), std::move(aggregateUse)};
}

bool CaptureDevices::isSameDevice(const Device& a, const Device& b)
{
    return a == b || (a && b && a->uniqueID() == b->uniqueID());
}

qsizetype CaptureDevices::indexOfDevice(const QList<Device>& devices, const Device& device)
{
    for (qsizetype i = 0; i < devices.size(); ++i) {
        if (isSameDevice(devices.at(i), device))
            return i;
    }
    return -1;
}

} // namespace app
