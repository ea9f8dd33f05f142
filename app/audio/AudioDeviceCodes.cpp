#include "app/audio/AudioDeviceCodes.h"

namespace app {

namespace AudioDeviceCodes {

uint32_t transportCode(platform::audio::Transport transport)
{
    using platform::audio::Transport;
    switch (transport) {
    case Transport::BuiltIn:
        return kTransportBuiltIn;
    case Transport::Bluetooth:
        return kTransportBluetooth;
    case Transport::Usb:
        return kTransportUSB;
    case Transport::Hdmi:
        return kTransportHDMI;
    case Transport::Network:
        return kTransportAirPlay;
    case Transport::Virtual:
        return kTransportVirtual;
    case Transport::Unknown:
        return 0;
    }
    return 0;
}

uint32_t sourceCodeForPort(const QString& portName)
{
    if (portName.isEmpty())
        return 0;
    // FNV-1a: the same name gives the same code in every run.
    uint32_t hash = 2166136261u;
    for (const char byte : portName.toUtf8()) {
        hash ^= uint8_t(byte);
        hash *= 16777619u;
    }
    return hash ? hash : 1;
}

QString fourCCText(uint32_t code)
{
    QString text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = char((code >> shift) & 0xff);
        if (c < 0x20 || c > 0x7e)
            return QString::number(code);
        text += QLatin1Char(c);
    }
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

} // namespace AudioDeviceCodes

} // namespace app
