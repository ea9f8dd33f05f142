#include "app/audio/AudioCaptureDevice.h"

#include "app/audio/AudioDeviceCodes.h"
#include "app/audio/AudioDeviceRules.h"
#include "app/audio/AudioRoutingDevices.h"
#include "app/audio/AutoAudioCenter.h"
#include "platform/audio/SoundServer.h"

#include <algorithm>

namespace app {

using platform::audio::AudioDeviceInfo;
using platform::audio::SoundServer;

namespace {

QList<AudioCaptureDevice> captureDevices(const QList<AudioDeviceInfo>& sources,
                                         const QList<AudioDeviceInfo>& sinks)
{
    QList<AudioCaptureDevice> devices;
    for (const AudioDeviceInfo& source : sources) {
        const std::optional<QString> name = AudioRoutingDevices::inputName(source, sinks);
        if (!name)
            continue;
        const auto activePort = std::find_if(source.ports.begin(), source.ports.end(), [&](const auto& port) {
            return port.name == source.activePort;
        });
        devices.append(
            {AudioRoutingDevices::uidForServerName(source.name), *name,
             AudioDeviceCodes::transportCode(source.transport), source.name,
             activePort == source.ports.end() ? platform::audio::PortType::Unknown : activePort->type});
    }
    return devices;
}

std::optional<AudioCaptureDevice> withUID(const QString& uid)
{
    return uid.isEmpty() ? std::nullopt : AudioCaptureDevice::deviceWithUniqueID(uid);
}

} // namespace

QList<AudioCaptureDevice> AudioCaptureDevice::devices()
{
    SoundServer& server = SoundServer::shared();
    return captureDevices(server.sources(), server.sinks());
}

std::optional<AudioCaptureDevice> AudioCaptureDevice::deviceWithUniqueID(const QString& uniqueID)
{
    for (const AudioCaptureDevice& device : devices()) {
        if (device.uniqueID == uniqueID)
            return device;
    }
    return std::nullopt;
}

std::optional<AudioCaptureDevice> AudioCaptureDevice::defaultDevice()
{
    return withUID(AudioRoutingDevices::uidForServerName(SoundServer::shared().defaultSourceName()));
}

bool AudioCaptureDevice::isConnected() const
{
    return SoundServer::shared().device(true, sourceName).has_value();
}

std::optional<AudioCaptureDevice> AudioCaptureDevice::defaultMicDevice()
{
    const auto microphone = AutoAudioCenter::defaultCenter().defaultInputDevice();
    return microphone ? withUID(microphone->coreAudioDeviceUID()) : std::nullopt;
}

std::optional<AudioCaptureDevice> AudioCaptureDevice::aggDevice()
{
    using namespace AudioRoutingDevices;
    bool hasVirtualDevice = false;
    bool hasMicrophone = false;
    for (const AudioCaptureDevice& device : devices()) {
        if (device.uniqueID == kAggregateUID)
            return device;
        hasVirtualDevice = hasVirtualDevice || device.uniqueID == kVirtualDeviceUID;
        hasMicrophone = hasMicrophone || !isRoutingDeviceUID(device.uniqueID);
    }
    if (!hasVirtualDevice || !hasMicrophone)
        return std::nullopt;
    return AudioCaptureDevice{kAggregateUID, aggregateDeviceName(), AudioDeviceCodes::kTransportVirtual,
                              serverNameForUID(kAggregateUID, true)};
}

QList<AudioCaptureDevice> AudioCaptureDevice::recordableDevices()
{
    QList<AudioCaptureDevice> listed = devices();
    if (const auto aggregate = aggDevice(); aggregate && !listed.contains(*aggregate))
        listed.append(*aggregate);
    return listed;
}

QList<AudioCaptureDevice> AudioCaptureDevice::offeredDevices()
{
    QList<AudioCaptureDevice> devices = recordableDevices();
    devices.removeIf([](const AudioCaptureDevice& device) { return device.isBlueDevice(); });
    return devices;
}

std::optional<AudioCaptureDevice> AudioCaptureDevice::plugDevice()
{
    const auto plug = AutoAudioCenter::defaultCenter().plugDevice();
    return plug ? withUID(plug->coreAudioDeviceUID()) : std::nullopt;
}

bool AudioCaptureDevice::isBlueDevice() const
{
    return transportType == AudioDeviceCodes::kTransportBluetooth ||
           uniqueID.contains(QLatin1String(":input"));
}

bool AudioCaptureDevice::isRecognized() const
{
    return AudioDeviceRules::isRecognizedCaptureDevice({uniqueID, transportType, 0, activePort});
}

bool AudioCaptureDevice::isFiltered() const
{
    return AudioDeviceRules::isFiltered(uniqueID);
}

} // namespace app
