#include "app/audio/TJAudioDevice.h"

#include "app/audio/AudioDeviceCodes.h"
#include "app/audio/AudioDeviceRules.h"
#include "app/audio/AudioRoutingDevices.h"
#include "platform/audio/SoundServer.h"

namespace app {

using platform::audio::SoundServer;

std::optional<TJAudioDevice> TJAudioDevice::make(const platform::audio::AudioDeviceInfo& device,
                                                 int portIndex, const QString& displayName)
{
    if (device.index == platform::audio::kInvalidIndex)
        return std::nullopt;
    TJAudioDevice entry;
    entry.m_deviceID = device.index;
    entry.m_isInput = device.isInput;
    entry.m_serverName = device.name;
    entry.m_uid = AudioRoutingDevices::uidForServerName(device.name);
    entry.m_deviceName = displayName.isEmpty() ? device.description : displayName;
    entry.m_portCount = int(device.ports.size());
    entry.m_transport = AudioDeviceCodes::transportCode(device.transport);
    if (portIndex >= 0 && portIndex < device.ports.size()) {
        const auto& port = device.ports[portIndex];
        entry.m_portName = port.name;
        entry.m_portDescription = port.description;
        entry.m_portType = port.type;
        entry.m_sourceType = AudioDeviceCodes::sourceCodeForPort(port.name);
    }
    return entry;
}

QString TJAudioDevice::name() const
{
    const QString& source = m_portDescription;
    if (!source.isEmpty() && source != m_deviceName &&
        (m_portCount > 1 || m_transport == AudioDeviceCodes::kTransportAirPlay))
        return QStringLiteral("%1: %2").arg(m_deviceName, source);
    return source.isEmpty() ? m_deviceName : source;
}

uint32_t TJAudioDevice::selectedCoreAudioSourceType() const
{
    const auto device = SoundServer::shared().device(m_isInput, m_serverName);
    return device ? AudioDeviceCodes::sourceCodeForPort(device->activePort) : 0;
}

bool TJAudioDevice::isMuted() const
{
    const auto device = SoundServer::shared().device(m_isInput, m_serverName);
    return device && device->muted;
}

bool TJAudioDevice::setMuted(bool muted) const
{
    return SoundServer::shared().setMuted(m_isInput, m_serverName, muted);
}

double TJAudioDevice::sampleRate() const
{
    const auto device = SoundServer::shared().device(m_isInput, m_serverName);
    return device ? double(device->sampleRate) : 0.0;
}

bool TJAudioDevice::setSampleRate(double rate) const
{
    return rate > 0 && sampleRate() == rate;
}

bool TJAudioDevice::isBlueDevice() const
{
    return m_sourceType == AudioDeviceCodes::kTransportBluetooth ||
           m_transport == AudioDeviceCodes::kTransportBluetooth ||
           m_uid.contains(m_isInput ? QLatin1String(":input") : QLatin1String(":output"));
}

bool TJAudioDevice::isRecognized() const
{
    return AudioDeviceRules::isRecognizedEntry({m_uid, m_transport, m_sourceType, m_portType}, m_isInput);
}

bool TJAudioDevice::isFiltered() const
{
    return AudioDeviceRules::isFiltered(m_uid);
}

bool TJAudioDevice::compare(const TJAudioDevice& a, const TJAudioDevice& b)
{
    return a.name().compare(b.name(), Qt::CaseInsensitive) < 0;
}

QString TJAudioDevice::description() const
{
    return QStringLiteral("<TJAudioDevice: %1 (%2) %3/%4>")
        .arg(name())
        .arg(m_deviceID)
        .arg(AudioDeviceCodes::fourCCText(m_transport), AudioDeviceCodes::fourCCText(m_sourceType));
}

} // namespace app
