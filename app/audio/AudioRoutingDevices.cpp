#include "app/audio/AudioRoutingDevices.h"

#include "platform/foundation/Localized.h"

namespace app {

namespace AudioRoutingDevices {

namespace {

const QString kMonitorSuffix = QStringLiteral(".monitor");

struct Mapping
{
    const QString& uid;
    const QString& serverName;
};

const Mapping kMappings[] = {
    {kVirtualDeviceUID, kVirtualDeviceUID},
    {kAggregateUID, kAggregateServerName},
    {kStackedOutputUID, kStackedOutputServerName},
};

} // namespace

QString aggregateDeviceName()
{
    return QStringLiteral("Vidlark %1").arg(platform::localized("Aggregate Device"));
}

QString uidForServerName(const QString& serverName)
{
    const QString sinkName =
        serverName.endsWith(kMonitorSuffix) ? serverName.chopped(kMonitorSuffix.size()) : serverName;
    for (const Mapping& m : kMappings) {
        if (m.serverName == sinkName)
            return m.uid;
    }
    return serverName;
}

QString serverNameForUID(const QString& uid, bool isInput)
{
    for (const Mapping& m : kMappings) {
        if (m.uid == uid)
            return isInput ? m.serverName + kMonitorSuffix : m.serverName;
    }
    return uid;
}

bool isRoutingDeviceUID(const QString& uid)
{
    for (const Mapping& m : kMappings) {
        if (m.uid == uid)
            return true;
    }
    return false;
}

std::optional<QString> inputName(const platform::audio::AudioDeviceInfo& source,
                                 const QList<platform::audio::AudioDeviceInfo>& sinks)
{
    if (!source.isMonitor())
        return source.description;
    const QString uid = uidForServerName(source.name);
    if (uid != kVirtualDeviceUID && uid != kAggregateUID)
        return std::nullopt;
    for (const auto& sink : sinks) {
        if (sink.name == source.monitorOfSink)
            return sink.description;
    }
    return source.description;
}

} // namespace AudioRoutingDevices

} // namespace app
