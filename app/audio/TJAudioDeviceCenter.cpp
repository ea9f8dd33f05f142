#include "app/audio/TJAudioDeviceCenter.h"

#include "app/audio/AudioDeviceCodes.h"
#include "app/audio/AudioLogging.h"
#include "app/audio/AudioRoutingDevices.h"
#include "platform/audio/CompositeDevices.h"
#include "platform/audio/SoundServer.h"

#include <cmath>
#include <limits>

namespace app {

using platform::audio::AudioDeviceInfo;
using platform::audio::CompositeDevices;
using platform::audio::SoundServer;

namespace {

// Server names may hold only letters, digits, "_", "-" and ".".
QString serverNameForNewDevice(const QString& uid)
{
    QString name = AudioRoutingDevices::serverNameForUID(uid, false);
    for (QChar& c : name) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('_') && c != QLatin1Char('-') && c != QLatin1Char('.'))
            c = QLatin1Char('_');
    }
    return name;
}

// The sink behind an input-side ID (a monitor) or an output ID.
QString sinkNameForID(uint32_t deviceID, bool isInput)
{
    for (const AudioDeviceInfo& d : SoundServer::shared().devices(isInput)) {
        if (d.index == deviceID)
            return isInput ? d.monitorOfSink : d.name;
    }
    return {};
}

// The master keeps its own clock; members with drift compensation follow it.
QList<CompositeDevices::Input> mixingInputs(const QList<TJSubDevice>& subDevices, const QString& masterUID)
{
    QList<CompositeDevices::Input> inputs;
    for (const TJSubDevice& sub : subDevices) {
        if (!sub.uid.isEmpty())
            inputs.append(
                {AudioRoutingDevices::serverNameForUID(sub.uid, true), sub.drift && sub.uid != masterUID});
    }
    return inputs;
}

QStringList sinkNames(const QList<TJSubDevice>& subDevices)
{
    QStringList names;
    for (const TJSubDevice& sub : subDevices) {
        if (!sub.uid.isEmpty())
            names.append(AudioRoutingDevices::serverNameForUID(sub.uid, false));
    }
    return names;
}

} // namespace

QList<TJAudioDevice> TJAudioDeviceCenter::_loadDeviceList(bool isInput) const
{
    SoundServer& server = SoundServer::shared();
    QList<TJAudioDevice> entries;
    const QList<AudioDeviceInfo> sinks = server.sinks();
    const QList<AudioDeviceInfo> devices = isInput ? server.sources() : sinks;
    for (const AudioDeviceInfo& device : devices) {
        QString displayName;
        if (isInput) {
            const std::optional<QString> name = AudioRoutingDevices::inputName(device, sinks);
            if (!name)
                continue;
            displayName = *name;
        }
        if (!isInput && device.name == AudioRoutingDevices::kAggregateServerName)
            continue;
        if (device.ports.isEmpty()) {
            if (auto entry = TJAudioDevice::make(device, -1, displayName))
                entries.append(*entry);
            continue;
        }
        for (int port = 0; port < device.ports.size(); ++port) {
            if (auto entry = TJAudioDevice::make(device, port, displayName))
                entries.append(*entry);
        }
    }
    return entries;
}

std::optional<TJAudioDevice> TJAudioDeviceCenter::deviceWithID(uint32_t deviceID, bool isInput) const
{
    const QList<TJAudioDevice> list = _loadDeviceList(isInput);
    int first = -1;
    for (int i = 0; i < list.size() && first < 0; ++i) {
        if (list[i].coreAudioDeviceID() == deviceID)
            first = i;
    }
    if (first < 0)
        return std::nullopt;
    const uint32_t current = coreAudioSourceTypeForDeviceID(deviceID, isInput);
    for (int i = first; i < list.size(); ++i) {
        if (list[i].coreAudioSourceType() == current)
            return list[i];
    }
    return std::nullopt;
}

QList<TJAudioDevice> TJAudioDeviceCenter::devicesWithTransportType(uint32_t transport, bool isInput) const
{
    QList<TJAudioDevice> found;
    for (const TJAudioDevice& d : _loadDeviceList(isInput)) {
        if (d.coreAudioTransportType() == transport)
            found.append(d);
    }
    return found;
}

QString TJAudioDeviceCenter::coreAudioDeviceUIDForDeviceID(uint32_t deviceID, bool isInput) const
{
    for (const AudioDeviceInfo& d : SoundServer::shared().devices(isInput)) {
        if (d.index == deviceID)
            return AudioRoutingDevices::uidForServerName(d.name);
    }
    return {};
}

uint32_t TJAudioDeviceCenter::coreAudioSourceTypeForDeviceID(uint32_t deviceID, bool isInput) const
{
    for (const AudioDeviceInfo& d : SoundServer::shared().devices(isInput)) {
        if (d.index == deviceID)
            return AudioDeviceCodes::sourceCodeForPort(d.activePort);
    }
    return 0;
}

std::optional<TJAudioDevice> TJAudioDeviceCenter::selectedDevice(bool isInput) const
{
    const uint32_t id = selectedDeviceID(isInput);
    return id == platform::audio::kInvalidIndex ? std::nullopt : deviceWithID(id, isInput);
}

uint32_t TJAudioDeviceCenter::selectedDeviceID(bool isInput) const
{
    SoundServer& server = SoundServer::shared();
    const auto device = server.device(isInput, server.defaultDeviceName(isInput));
    return device ? device->index : platform::audio::kInvalidIndex;
}

QString TJAudioDeviceCenter::selectedDeviceUID(bool isInput) const
{
    const QString name = SoundServer::shared().defaultDeviceName(isInput);
    return name.isEmpty() ? QString() : AudioRoutingDevices::uidForServerName(name);
}

uint32_t TJAudioDeviceCenter::selectedInputDeviceSourceType() const
{
    return coreAudioSourceTypeForDeviceID(selectedInputDeviceID(), true);
}

uint32_t TJAudioDeviceCenter::selectedOutputDeviceSourceType() const
{
    return coreAudioSourceTypeForDeviceID(selectedOutputDeviceID(), false);
}

int TJAudioDeviceCenter::setSelectedInputDevice(const std::optional<TJAudioDevice>& device) const
{
    return setSelectedDevice(device, true);
}

int TJAudioDeviceCenter::setSelectedOutputDevice(const std::optional<TJAudioDevice>& device) const
{
    return setSelectedDevice(device, false);
}

int TJAudioDeviceCenter::setSelectedDevice(const std::optional<TJAudioDevice>& device, bool isInput) const
{
    if (!device || device->coreAudioIsInput() != isInput)
        return -50;
    SoundServer& server = SoundServer::shared();
    int status = 0;
    if (!server.setDefaultDevice(isInput, device->serverName())) {
        qCWarning(lcAudio) << "cannot make" << device->serverName() << "the default device";
        status = -1;
    }
    if (device->coreAudioSourceType() != 0 &&
        device->coreAudioSourceType() !=
            coreAudioSourceTypeForDeviceID(device->coreAudioDeviceID(), isInput) &&
        !server.setActivePort(isInput, device->serverName(), device->portName())) {
        qCWarning(lcAudio) << "cannot switch" << device->serverName() << "to port" << device->portName();
        status = -1;
    }
    return status;
}

float TJAudioDeviceCenter::volume(bool isInput) const
{
    SoundServer& server = SoundServer::shared();
    const auto device = server.device(isInput, server.defaultDeviceName(isInput));
    return device ? device->volume : std::numeric_limits<float>::quiet_NaN();
}

void TJAudioDeviceCenter::setInputVolume(float volume) const
{
    SoundServer& server = SoundServer::shared();
    server.setVolume(true, server.defaultSourceName(), volume);
}

void TJAudioDeviceCenter::setOutputVolume(float volume) const
{
    SoundServer& server = SoundServer::shared();
    const QString sink = server.defaultSinkName();
    server.setVolume(false, sink, volume);
    if (volume > 0)
        server.setMuted(false, sink, false);
}

uint32_t TJAudioDeviceCenter::createAggDevice(const QList<TJSubDevice>& subDevices, const QString& uid,
                                              const std::optional<TJSubDevice>& master,
                                              const QString& name) const
{
    const QString sinkName = serverNameForNewDevice(uid);
    const QString masterUID = master ? master->uid : subDevices.value(0).uid;
    if (!CompositeDevices::createMixingSink(sinkName, name, AudioRoutingDevices::kSampleRate,
                                            mixingInputs(subDevices, masterUID))) {
        qCWarning(lcAudio) << "cannot create the aggregate device" << uid;
        return 0;
    }
    const auto monitor = SoundServer::shared().device(true, sinkName + QStringLiteral(".monitor"));
    return monitor ? monitor->index : 0;
}

uint32_t TJAudioDeviceCenter::createMultOutputDevice(const QList<TJSubDevice>& subDevices, const QString& uid,
                                                     const std::optional<TJSubDevice>&,
                                                     const QString& name) const
{
    // A combine sink keeps its members in time by itself; the first is its clock.
    const QString sinkName = serverNameForNewDevice(uid);
    if (!CompositeDevices::createCombinedSink(sinkName, name, AudioRoutingDevices::kSampleRate,
                                              sinkNames(subDevices))) {
        qCWarning(lcAudio) << "cannot create the multi-output device" << uid;
        return 0;
    }
    const auto sink = SoundServer::shared().device(false, sinkName);
    return sink ? sink->index : 0;
}

void TJAudioDeviceCenter::destroyCustomDeviceWithID(uint32_t deviceID, bool isInput) const
{
    const QString sinkName = sinkNameForID(deviceID, isInput);
    if (!sinkName.isEmpty())
        CompositeDevices::destroy(sinkName);
}

void TJAudioDeviceCenter::updateForDeviceID(uint32_t deviceID, bool isInput, const QStringList& subDevices,
                                            bool needDrift) const
{
    const QString sinkName = sinkNameForID(deviceID, isInput);
    if (sinkName.isEmpty())
        return;
    QList<TJSubDevice> members;
    for (const QString& uid : subDevices)
        members.append({uid, needDrift});
    if (isInput)
        CompositeDevices::setMixingInputs(sinkName, mixingInputs(members, subDevices.value(0)));
    else
        CompositeDevices::setCombinedSinks(sinkName, sinkNames(members));
}

} // namespace app
