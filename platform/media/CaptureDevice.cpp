#include "platform/media/CaptureDevice.h"

#include "platform/audio/SoundServer.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Guarded.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/V4l2DeviceList.h"

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <mutex>
#include <utility>

namespace platform::media {

struct CaptureDevice::State
{
    struct Values
    {
        bool connected = true;
        bool turned = false;
        int activeFormat = -1;
    };
    Guarded<Values> values;
};

CaptureDevice::CaptureDevice(Description description)
    : m_description(std::move(description)), d(std::make_shared<State>())
{}

bool CaptureDevice::isConnected() const
{
    return d->values.with([](const State::Values& v) { return v.connected; });
}

int CaptureDevice::activeFormatIndex() const
{
    return d->values.with([](const State::Values& v) { return v.activeFormat; });
}

CaptureDeviceFormat CaptureDevice::activeFormat() const
{
    const int index = activeFormatIndex();
    const auto& formats = m_description.formats;
    if (index >= 0 && index < formats.size())
        return formats.at(index);
    return formats.isEmpty() ? CaptureDeviceFormat{} : formats.constLast();
}

bool CaptureDevice::setActiveFormatIndex(int index)
{
    if (index < -1 || index >= m_description.formats.size())
        return false;
    d->values.with([index](State::Values& v) { v.activeFormat = index; });
    return true;
}

void CaptureDevice::setConnected(bool connected)
{
    d->values.with([connected](State::Values& v) { v.connected = connected; });
}

bool CaptureDevice::isTurned() const
{
    return d->values.with([](const State::Values& v) { return v.turned; });
}

void CaptureDevice::setTurned(bool turned)
{
    d->values.with([turned](State::Values& v) { v.turned = turned; });
}

namespace {

Guarded<QList<CaptureDevicePtr>>& addedDevices()
{
    static Guarded<QList<CaptureDevicePtr>> devices;
    return devices;
}

void registerDevices()
{
    static std::once_flag once;
    std::call_once(once, [] { avdevice_register_all(); });
}

QList<CaptureDevicePtr> videoNodes()
{
    QList<CaptureDevicePtr> result;
    for (CaptureDevice::Description& description : V4l2DeviceList::descriptions(V4l2Io::system()))
        result.append(std::make_shared<CaptureDevice>(std::move(description)));
    return result;
}

struct SoundSources
{
    QList<CaptureDevicePtr> devices;
    int defaultIndex = -1;
};

SoundSources soundSources(bool* answered = nullptr)
{
    SoundSources result;
    if (answered)
        *answered = false;
    registerDevices();
    const AVInputFormat* pulse = av_find_input_format("pulse");
    if (!pulse)
        return result;
    AVDeviceInfoList* list = nullptr;
    if (avdevice_list_input_sources(pulse, nullptr, nullptr, &list) < 0 || !list) {
        avdevice_free_list_devices(&list);
        return result;
    }
    if (answered)
        *answered = true;
    for (int i = 0; i < list->nb_devices; ++i) {
        const AVDeviceInfo* info = list->devices[i];
        CaptureDevice::Description description;
        description.uniqueID = QString::fromUtf8(info->device_name);
        description.localizedName = QString::fromUtf8(info->device_description);
        description.mediaTypes = {MediaType::Audio};
        description.transportType = description.uniqueID.endsWith(QLatin1String(".monitor"))
                                        ? TransportType::Virtual
                                        : TransportType::BuiltIn;
        description.source = {QStringLiteral("pulse"), description.uniqueID, {}};
        result.devices.append(std::make_shared<CaptureDevice>(description));
    }
    result.defaultIndex = list->default_device;
    avdevice_free_list_devices(&list);
    return result;
}

void postConnectionChange(const CaptureDevicePtr& device, bool connected)
{
    NotificationCenter::defaultCenter().postNotificationName(
        connected ? kCaptureDeviceWasConnectedNotification : kCaptureDeviceWasDisconnectedNotification,
        device.get(), {{kCaptureDeviceUniqueIDKey, device->uniqueID()}});
}

// Turns the sound server's source events into connection notifications. The
// events carry only an index, and the server may not be asked from within
// them, so the sources are listed again on a queue of their own and compared
// with the last list by unique id.
class SoundSourceFollower
{
public:
    SoundSourceFollower()
        : m_queue(Dispatch::createSerial(QStringLiteral("capture.sound-sources"))),
          m_subscription(
              audio::SoundServer::shared().addChangeObserver([this](const audio::DeviceChange& change) {
                  if (change.isInput && (change.kind == audio::DeviceChange::Kind::Added ||
                                         change.kind == audio::DeviceChange::Kind::Removed))
                      m_queue->async([this] { announceChanges(); });
              }))
    {
        m_queue->sync([this] { m_known = soundSources().devices; });
    }

private:
    void announceChanges()
    {
        const QList<CaptureDevicePtr> now = soundSources().devices;
        const auto findIn = [](const QList<CaptureDevicePtr>& list, const QString& uniqueID) {
            return std::any_of(list.begin(), list.end(),
                               [&](const CaptureDevicePtr& d) { return d->uniqueID() == uniqueID; });
        };
        const QList<CaptureDevicePtr> before = std::exchange(m_known, now);
        for (const CaptureDevicePtr& device : before) {
            if (!findIn(now, device->uniqueID()))
                postConnectionChange(device, false);
        }
        for (const CaptureDevicePtr& device : now) {
            if (!findIn(before, device->uniqueID()))
                postConnectionChange(device, true);
        }
    }

    DispatchQueuePtr m_queue;
    QList<CaptureDevicePtr> m_known; // on m_queue only
    audio::ChangeSubscription m_subscription;
};

} // namespace

QList<CaptureDevicePtr> CaptureDeviceRegistry::devices()
{
    QList<CaptureDevicePtr> all = videoNodes();
    all += soundSources().devices;
    all += addedDevices().copy();
    return all;
}

QList<CaptureDevicePtr> CaptureDeviceRegistry::devicesWithMediaType(MediaType type)
{
    // Describing a video node opens it (which wakes a sleeping USB camera):
    // only a list of cameras asks the nodes.
    QList<CaptureDevicePtr> candidates = type == MediaType::Video ? videoNodes() : QList<CaptureDevicePtr>();
    if (type == MediaType::Audio)
        candidates += soundSources().devices;
    candidates += addedDevices().copy();
    QList<CaptureDevicePtr> result;
    for (const CaptureDevicePtr& device : candidates) {
        if (device->hasMediaType(type))
            result.append(device);
    }
    return result;
}

CaptureDevicePtr CaptureDeviceRegistry::defaultDeviceWithMediaType(MediaType type)
{
    if (type == MediaType::Audio) {
        const SoundSources sources = soundSources();
        if (sources.defaultIndex >= 0 && sources.defaultIndex < sources.devices.size())
            return sources.devices.at(sources.defaultIndex);
        // The sound server names no default: its "default" source stands in.
        for (const CaptureDevicePtr& device : sources.devices) {
            if (device->transportType() != TransportType::Virtual)
                return device;
        }
    }
    const QList<CaptureDevicePtr> candidates = devicesWithMediaType(type);
    for (const CaptureDevicePtr& device : candidates) {
        if (device->isConnected())
            return device;
    }
    return nullptr;
}

CaptureDevicePtr CaptureDeviceRegistry::deviceWithUniqueID(const QString& uniqueID)
{
    for (const CaptureDevicePtr& device : devices()) {
        if (device->uniqueID() == uniqueID)
            return device;
    }
    return nullptr;
}

void CaptureDeviceRegistry::addDevice(const CaptureDevicePtr& device, bool connected)
{
    if (!device)
        return;
    device->setConnected(connected);
    addedDevices().with([&](QList<CaptureDevicePtr>& list) {
        list.removeIf([&](const CaptureDevicePtr& d) { return d->uniqueID() == device->uniqueID(); });
        list.append(device);
    });
    if (connected)
        postConnectionChange(device, true);
}

void CaptureDeviceRegistry::removeDevice(const QString& uniqueID)
{
    CaptureDevicePtr removed;
    addedDevices().with([&](QList<CaptureDevicePtr>& list) {
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (list.at(i)->uniqueID() == uniqueID) {
                removed = list.takeAt(i);
                break;
            }
        }
    });
    if (removed && removed->isConnected()) {
        removed->setConnected(false);
        postConnectionChange(removed, false);
    }
}

namespace {

CaptureDevicePtr addedDevice(const QString& uniqueID)
{
    return addedDevices().with([&](const QList<CaptureDevicePtr>& list) -> CaptureDevicePtr {
        for (const CaptureDevicePtr& d : list) {
            if (d->uniqueID() == uniqueID)
                return d;
        }
        return nullptr;
    });
}

} // namespace

void CaptureDeviceRegistry::setDeviceConnected(const QString& uniqueID, bool connected)
{
    const CaptureDevicePtr device = addedDevice(uniqueID);
    if (!device || device->isConnected() == connected)
        return;
    device->setConnected(connected);
    postConnectionChange(device, connected);
}

void CaptureDeviceRegistry::setDeviceTurned(const QString& uniqueID, bool turned)
{
    if (const CaptureDevicePtr device = addedDevice(uniqueID))
        device->setTurned(turned);
}

void CaptureDeviceRegistry::followSoundServer()
{
    // Kept to the end of the process: work it queued may run until then.
    [[maybe_unused]] static const SoundSourceFollower* follower = new SoundSourceFollower;
}

bool CaptureDeviceRegistry::soundServerAnswers()
{
    bool answered = false;
    soundSources(&answered);
    return answered;
}

CaptureDevicePtr CaptureDeviceRegistry::makeTestDevice(const QString& uniqueID, const QString& name,
                                                       MediaType type, QSize size, double frameRate,
                                                       TransportType transport, int channels)
{
    CaptureDevice::Description description;
    description.uniqueID = uniqueID;
    description.localizedName = name;
    description.mediaTypes = {type};
    description.transportType = transport;
    // The realtime filters pace the generated media to the clock, as a real
    // device delivers it.
    const QString picture = QStringLiteral("testsrc2=size=%1x%2:rate=%3,format=bgra,realtime")
                                .arg(size.width())
                                .arg(size.height())
                                .arg(frameRate);
    const QString sound =
        QStringLiteral("sine=frequency=440:sample_rate=48000,aformat=channel_layouts=%1,arealtime")
            .arg(channels >= 2 ? QStringLiteral("stereo") : QStringLiteral("mono"));
    QString graph;
    switch (type) {
    case MediaType::Video:
        graph = picture;
        description.formats = {{size, frameRate, frameRate, 0, 0, {}}};
        break;
    case MediaType::Audio:
        graph = sound;
        description.formats = {{QSize(), 0, 0, channels, 48000, {}}};
        break;
    case MediaType::Muxed:
        graph = picture + QStringLiteral(" [out0]; ") + sound + QStringLiteral(" [out1]");
        description.formats = {{size, frameRate, frameRate, channels, 48000, {}}};
        break;
    }
    description.source = {QStringLiteral("lavfi"), graph, {}};
    return std::make_shared<CaptureDevice>(description);
}

} // namespace platform::media
