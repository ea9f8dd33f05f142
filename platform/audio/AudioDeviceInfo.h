#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include <cstdint>

namespace platform::audio {

inline constexpr uint32_t kInvalidIndex = UINT32_MAX;

// How a device is attached, read from the server's bus and API properties.
enum class Transport { Unknown, BuiltIn, Usb, Bluetooth, Hdmi, Network, Virtual };

// What a port leads to (the server's port type, where it reports one).
enum class PortType { Unknown, Speaker, Headphones, Headset, Microphone, Line, Hdmi, Spdif, Other };

// One port of a device: a jack or connector the device can switch between.
struct DevicePort
{
    QString name;
    QString description;
    PortType type = PortType::Unknown;
    bool available = true; // false when the server knows nothing is plugged in

    bool operator==(const DevicePort&) const = default;
};

// A snapshot of one sink (output) or source (input) of the sound server.
struct AudioDeviceInfo
{
    uint32_t index = kInvalidIndex; // the server's index; separate numbering for sinks and sources
    bool isInput = false;           // a source (true) or a sink (false)
    QString name;                   // the server's name, stable while the device exists
    QString description;            // the human-readable name
    QString monitorOfSink;          // sources only: the sink this source monitors, else empty
    uint32_t ownerModule = kInvalidIndex;
    QList<DevicePort> ports;
    QString activePort; // name of the active port, empty when the device has none
    Transport transport = Transport::Unknown;
    uint32_t sampleRate = 0;
    uint8_t channels = 0;
    float volume = 0.0f; // mean of the channel volumes, 1.0 being the normal (unamplified) volume
    bool muted = false;
    QMap<QString, QString> properties;

    bool isMonitor() const { return !monitorOfSink.isEmpty(); }
};

// A module loaded into the sound server.
struct ModuleInfo
{
    uint32_t index = kInvalidIndex;
    QString name;
    QString argument;
};

// Reads the transport from the server's device properties ("device.bus",
// "device.api", "device.form_factor") and the device's ports.
Transport transportFromProperties(const QMap<QString, QString>& properties, const QList<DevicePort>& ports);

} // namespace platform::audio
