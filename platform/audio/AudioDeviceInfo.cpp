#include "platform/audio/AudioDeviceInfo.h"

#include <algorithm>

namespace platform::audio {

Transport transportFromProperties(const QMap<QString, QString>& properties, const QList<DevicePort>& ports)
{
    const QString bus = properties.value(QStringLiteral("device.bus"));
    const QString api = properties.value(QStringLiteral("device.api"));
    if (bus == QLatin1String("bluetooth") || api.startsWith(QLatin1String("bluez")))
        return Transport::Bluetooth;
    if (bus == QLatin1String("usb"))
        return Transport::Usb;
    if (api == QLatin1String("raop") || properties.contains(QStringLiteral("tunnel.remote.server")) ||
        bus == QLatin1String("network"))
        return Transport::Network;
    if (bus == QLatin1String("pci") || bus == QLatin1String("platform") || bus == QLatin1String("isa") ||
        properties.value(QStringLiteral("device.form_factor")) == QLatin1String("internal")) {
        // A card's HDMI or DisplayPort outputs sit on the same bus as its speakers.
        const bool allHdmi =
            !ports.isEmpty() && std::all_of(ports.begin(), ports.end(),
                                            [](const DevicePort& p) { return p.type == PortType::Hdmi; });
        const QString profile = properties.value(QStringLiteral("device.profile.name"));
        if (allHdmi || profile.contains(QLatin1String("hdmi")))
            return Transport::Hdmi;
        return Transport::BuiltIn;
    }
    if (bus.isEmpty() && api.isEmpty())
        return Transport::Virtual;
    return Transport::Unknown;
}

} // namespace platform::audio
