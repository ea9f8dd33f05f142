#include "platform/audio/SoundServer.h"

#include "platform/audio/AudioLogging.h"
#include "platform/audio/PulseConnection.h"

#include <QElapsedTimer>
#include <QThread>

#include <pulse/introspect.h>
#include <pulse/subscribe.h>
#include <pulse/volume.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

namespace platform::audio {

namespace {

PortType portType(int type)
{
    switch (type) {
    case PA_DEVICE_PORT_TYPE_SPEAKER:
        return PortType::Speaker;
    case PA_DEVICE_PORT_TYPE_HEADPHONES:
        return PortType::Headphones;
    case PA_DEVICE_PORT_TYPE_HEADSET:
    case PA_DEVICE_PORT_TYPE_HANDSFREE:
        return PortType::Headset;
    case PA_DEVICE_PORT_TYPE_MIC:
        return PortType::Microphone;
    case PA_DEVICE_PORT_TYPE_LINE:
        return PortType::Line;
    case PA_DEVICE_PORT_TYPE_HDMI:
        return PortType::Hdmi;
    case PA_DEVICE_PORT_TYPE_SPDIF:
        return PortType::Spdif;
    case PA_DEVICE_PORT_TYPE_UNKNOWN:
        return PortType::Unknown;
    default:
        return PortType::Other;
    }
}

// Older servers report no port types; the port names of the ALSA card
// profiles say the same thing.
PortType portTypeFromName(const QString& name)
{
    if (name.contains(QLatin1String("headphone")))
        return PortType::Headphones;
    if (name.contains(QLatin1String("headset")))
        return PortType::Headset;
    if (name.contains(QLatin1String("hdmi")))
        return PortType::Hdmi;
    if (name.contains(QLatin1String("speaker")))
        return PortType::Speaker;
    if (name.contains(QLatin1String("mic")))
        return PortType::Microphone;
    if (name.contains(QLatin1String("iec958")) || name.contains(QLatin1String("spdif")))
        return PortType::Spdif;
    if (name.contains(QLatin1String("line")))
        return PortType::Line;
    return PortType::Unknown;
}

QMap<QString, QString> propertiesOf(const pa_proplist* list)
{
    QMap<QString, QString> properties;
    void* state = nullptr;
    while (const char* key = pa_proplist_iterate(list, &state)) {
        if (const char* value = pa_proplist_gets(list, key))
            properties.insert(QString::fromUtf8(key), QString::fromUtf8(value));
    }
    return properties;
}

template <typename PortInfo> QList<DevicePort> portsOf(PortInfo** ports, uint32_t count)
{
    QList<DevicePort> result;
    for (uint32_t i = 0; ports && i < count; ++i) {
        DevicePort port;
        port.name = QString::fromUtf8(ports[i]->name);
        port.description = QString::fromUtf8(ports[i]->description);
        port.type = portType(ports[i]->type);
        if (port.type == PortType::Unknown)
            port.type = portTypeFromName(port.name);
        port.available = ports[i]->available != PA_PORT_AVAILABLE_NO;
        result.append(port);
    }
    return result;
}

// Fills the fields sinks and sources share.
template <typename Info> AudioDeviceInfo deviceInfo(const Info& i, bool isInput)
{
    AudioDeviceInfo device;
    device.index = i.index;
    device.isInput = isInput;
    device.name = QString::fromUtf8(i.name);
    device.description = QString::fromUtf8(i.description);
    device.ownerModule = i.owner_module;
    device.ports = portsOf(i.ports, i.n_ports);
    if (i.active_port)
        device.activePort = QString::fromUtf8(i.active_port->name);
    device.properties = propertiesOf(i.proplist);
    device.transport = transportFromProperties(device.properties, device.ports);
    device.sampleRate = i.sample_spec.rate;
    device.channels = i.sample_spec.channels;
    device.volume = float(pa_cvolume_avg(&i.volume)) / float(PA_VOLUME_NORM);
    device.muted = i.mute != 0;
    return device;
}

AudioDeviceInfo fromSink(const pa_sink_info& i)
{
    return deviceInfo(i, false);
}

AudioDeviceInfo fromSource(const pa_source_info& i)
{
    AudioDeviceInfo device = deviceInfo(i, true);
    if (i.monitor_of_sink != PA_INVALID_INDEX && i.monitor_of_sink_name)
        device.monitorOfSink = QString::fromUtf8(i.monitor_of_sink_name);
    return device;
}

// The state one synchronous request fills in its callbacks.
template <typename T> struct Request
{
    PulseConnection* connection;
    T result{};
};

void onSuccess(pa_context*, int success, void* userdata)
{
    auto* request = static_cast<Request<bool>*>(userdata);
    request->result = success != 0;
    request->connection->signal();
}

void onIndex(pa_context*, uint32_t index, void* userdata)
{
    auto* request = static_cast<Request<uint32_t>*>(userdata);
    request->result = index;
    request->connection->signal();
}

void onSinkList(pa_context*, const pa_sink_info* info, int eol, void* userdata)
{
    auto* request = static_cast<Request<QList<AudioDeviceInfo>>*>(userdata);
    if (eol == 0 && info)
        request->result.append(fromSink(*info));
    else
        request->connection->signal();
}

void onSourceList(pa_context*, const pa_source_info* info, int eol, void* userdata)
{
    auto* request = static_cast<Request<QList<AudioDeviceInfo>>*>(userdata);
    if (eol == 0 && info)
        request->result.append(fromSource(*info));
    else
        request->connection->signal();
}

void onModuleList(pa_context*, const pa_module_info* info, int eol, void* userdata)
{
    auto* request = static_cast<Request<QList<ModuleInfo>>*>(userdata);
    if (eol == 0 && info)
        request->result.append(ModuleInfo{info->index, QString::fromUtf8(info->name),
                                          QString::fromUtf8(info->argument ? info->argument : "")});
    else
        request->connection->signal();
}

struct ServerNames
{
    QString defaultSink;
    QString defaultSource;
    QString description;
};

void onServerInfo(pa_context*, const pa_server_info* info, void* userdata)
{
    auto* request = static_cast<Request<ServerNames>*>(userdata);
    if (info) {
        request->result.defaultSink = QString::fromUtf8(info->default_sink_name);
        request->result.defaultSource = QString::fromUtf8(info->default_source_name);
        request->result.description = QStringLiteral("%1 %2").arg(QString::fromUtf8(info->server_name),
                                                                  QString::fromUtf8(info->server_version));
    }
    request->connection->signal();
}

// Runs one request: `start` begins the operation with the request as the
// callback's user data. Answers the default value when there is no server.
template <typename T, typename Start> T run(Start start)
{
    PulseConnection& connection = PulseConnection::shared();
    PulseConnection::Lock lock(connection);
    Request<T> request{&connection};
    pa_context* context = connection.context();
    if (!context)
        return T{};
    if (!connection.waitFor(start(context, &request)))
        return T{};
    return request.result;
}

} // namespace

struct SoundServer::State
{
    std::mutex mutex;
    uint64_t nextId = 1;
    std::map<uint64_t, ChangeObserver> observers;
    // Serialises delivery with removal, so an observer is never called once
    // its subscription has been reset.
    std::recursive_mutex deliveryMutex;
};

SoundServer& SoundServer::shared()
{
    static auto* server = new SoundServer; // see PulseConnection::shared
    return *server;
}

SoundServer::SoundServer() : d(std::make_shared<State>())
{
    std::weak_ptr<State> weak = d;
    PulseConnection::shared().setSubscriptionHandler(
        [weak](pa_subscription_event_type_t type, uint32_t index) {
            auto state = weak.lock();
            if (!state)
                return;
            const auto facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
            const auto operation = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
            DeviceChange change;
            if (facility == PA_SUBSCRIPTION_EVENT_SERVER) {
                change.kind = DeviceChange::Kind::ServerChanged;
            } else if (facility == PA_SUBSCRIPTION_EVENT_SINK || facility == PA_SUBSCRIPTION_EVENT_SOURCE) {
                change.isInput = facility == PA_SUBSCRIPTION_EVENT_SOURCE;
                change.index = index;
                change.kind = operation == PA_SUBSCRIPTION_EVENT_NEW      ? DeviceChange::Kind::Added
                              : operation == PA_SUBSCRIPTION_EVENT_REMOVE ? DeviceChange::Kind::Removed
                                                                          : DeviceChange::Kind::Changed;
            } else {
                return;
            }
            std::lock_guard delivery(state->deliveryMutex);
            std::vector<ChangeObserver> observers;
            {
                std::lock_guard lock(state->mutex);
                for (const auto& [id, observer] : state->observers)
                    observers.push_back(observer);
            }
            for (const auto& observer : observers)
                observer(change);
        });
}

bool SoundServer::isConnected()
{
    PulseConnection& connection = PulseConnection::shared();
    PulseConnection::Lock lock(connection);
    return connection.context() != nullptr;
}

QString SoundServer::serverDescription()
{
    return run<ServerNames>(
               [](pa_context* c, auto* r) { return pa_context_get_server_info(c, onServerInfo, r); })
        .description;
}

QList<AudioDeviceInfo> SoundServer::sinks()
{
    return run<QList<AudioDeviceInfo>>(
        [](pa_context* c, auto* r) { return pa_context_get_sink_info_list(c, onSinkList, r); });
}

QList<AudioDeviceInfo> SoundServer::sources()
{
    return run<QList<AudioDeviceInfo>>(
        [](pa_context* c, auto* r) { return pa_context_get_source_info_list(c, onSourceList, r); });
}

std::optional<AudioDeviceInfo> SoundServer::device(bool isInput, const QString& name)
{
    const QByteArray utf8 = name.toUtf8();
    const auto found = run<QList<AudioDeviceInfo>>([&](pa_context* c, auto* r) {
        return isInput ? pa_context_get_source_info_by_name(c, utf8.constData(), onSourceList, r)
                       : pa_context_get_sink_info_by_name(c, utf8.constData(), onSinkList, r);
    });
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

QString SoundServer::defaultSinkName()
{
    return run<ServerNames>(
               [](pa_context* c, auto* r) { return pa_context_get_server_info(c, onServerInfo, r); })
        .defaultSink;
}

QString SoundServer::defaultSourceName()
{
    return run<ServerNames>(
               [](pa_context* c, auto* r) { return pa_context_get_server_info(c, onServerInfo, r); })
        .defaultSource;
}

bool SoundServer::setDefaultDevice(bool isInput, const QString& name)
{
    if (name.isEmpty())
        return false;
    const QByteArray utf8 = name.toUtf8();
    return run<bool>([&](pa_context* c, auto* r) {
        return isInput ? pa_context_set_default_source(c, utf8.constData(), onSuccess, r)
                       : pa_context_set_default_sink(c, utf8.constData(), onSuccess, r);
    });
}

bool SoundServer::setMuted(bool isInput, const QString& name, bool muted)
{
    const QByteArray utf8 = name.toUtf8();
    return run<bool>([&](pa_context* c, auto* r) {
        return isInput ? pa_context_set_source_mute_by_name(c, utf8.constData(), muted, onSuccess, r)
                       : pa_context_set_sink_mute_by_name(c, utf8.constData(), muted, onSuccess, r);
    });
}

bool SoundServer::setVolume(bool isInput, const QString& name, float volume)
{
    const std::optional<AudioDeviceInfo> info = device(isInput, name);
    if (!info || info->channels == 0 || !(volume >= 0.0f))
        return false;
    pa_cvolume levels;
    pa_cvolume_set(&levels, info->channels,
                   pa_volume_t(std::min(volume, 10.0f) * float(PA_VOLUME_NORM) + 0.5f));
    const QByteArray utf8 = name.toUtf8();
    return run<bool>([&](pa_context* c, auto* r) {
        return isInput ? pa_context_set_source_volume_by_name(c, utf8.constData(), &levels, onSuccess, r)
                       : pa_context_set_sink_volume_by_name(c, utf8.constData(), &levels, onSuccess, r);
    });
}

bool SoundServer::setActivePort(bool isInput, const QString& name, const QString& port)
{
    const QByteArray utf8 = name.toUtf8();
    const QByteArray portUtf8 = port.toUtf8();
    return run<bool>([&](pa_context* c, auto* r) {
        return isInput ? pa_context_set_source_port_by_name(c, utf8.constData(), portUtf8.constData(),
                                                            onSuccess, r)
                       : pa_context_set_sink_port_by_name(c, utf8.constData(), portUtf8.constData(),
                                                          onSuccess, r);
    });
}

uint32_t SoundServer::loadModule(const QString& name, const QString& argument)
{
    const QByteArray nameUtf8 = name.toUtf8();
    const QByteArray argumentUtf8 = argument.toUtf8();
    PulseConnection& connection = PulseConnection::shared();
    PulseConnection::Lock lock(connection);
    Request<uint32_t> request{&connection, PA_INVALID_INDEX};
    pa_context* context = connection.context();
    if (!context || !connection.waitFor(pa_context_load_module(context, nameUtf8.constData(),
                                                               argumentUtf8.constData(), onIndex, &request)))
        return kInvalidIndex;
    if (request.result == PA_INVALID_INDEX)
        qCWarning(lcAudio) << "the sound server refused" << name << argument;
    return request.result;
}

bool SoundServer::unloadModule(uint32_t index)
{
    if (!run<bool>([&](pa_context* c, auto* r) { return pa_context_unload_module(c, index, onSuccess, r); }))
        return false;
    // The server answers before the module is gone (it unloads on its next
    // turn); wait for that, so the caller sees its devices gone.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 2000) {
        const QList<ModuleInfo> loaded = modules();
        if (std::none_of(loaded.begin(), loaded.end(), [&](const ModuleInfo& m) { return m.index == index; }))
            return true;
        QThread::msleep(2);
    }
    qCWarning(lcAudio) << "module" << index << "is still loaded";
    return true;
}

QList<ModuleInfo> SoundServer::modules()
{
    return run<QList<ModuleInfo>>(
        [](pa_context* c, auto* r) { return pa_context_get_module_info_list(c, onModuleList, r); });
}

ChangeSubscription SoundServer::addChangeObserver(ChangeObserver observer)
{
    // Connecting subscribes the context to change events.
    isConnected();
    std::lock_guard lock(d->mutex);
    const uint64_t id = d->nextId++;
    d->observers.emplace(id, std::move(observer));
    return ChangeSubscription(id);
}

void SoundServer::removeObserver(uint64_t id)
{
    std::lock_guard delivery(d->deliveryMutex);
    std::lock_guard lock(d->mutex);
    d->observers.erase(id);
}

ChangeSubscription& ChangeSubscription::operator=(ChangeSubscription&& other) noexcept
{
    if (this != &other) {
        reset();
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

ChangeSubscription::~ChangeSubscription()
{
    reset();
}

void ChangeSubscription::reset()
{
    if (m_id != 0)
        SoundServer::shared().removeObserver(std::exchange(m_id, 0));
}

QString modulePropertyList(const QMap<QString, QString>& properties)
{
    const auto clean = [](QString text) {
        text.remove(QLatin1Char('\'')).remove(QLatin1Char('"')).remove(QLatin1Char('\\'));
        return text;
    };
    QStringList entries;
    for (auto it = properties.begin(); it != properties.end(); ++it)
        entries << QStringLiteral("%1='%2'").arg(clean(it.key()).remove(QLatin1Char(' ')), clean(it.value()));
    return QLatin1Char('"') + entries.join(QLatin1Char(' ')) + QLatin1Char('"');
}

} // namespace platform::audio
