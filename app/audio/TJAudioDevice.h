#pragma once

#include "platform/audio/AudioDeviceInfo.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace app {

// One sound device in one direction with one of its ports (data sources): a
// card output with a speaker and a headphone port is two entries. The element
// of every device list of TJAudioDeviceCenter.
//
// A value: the identity fields and a snapshot of the names taken when the
// list was read; mute, rate and the current port are asked of the sound server
// when called. Its "device ID" is the server's index (sinks and sources are
// numbered separately, so IDs compare only within one direction); its UID is
// the server's name, or the routing UID of the program's own devices
// (AudioRoutingDevices). Thread-safe to copy and read; the live queries are
// round trips to the server.
class TJAudioDevice
{
public:
    // The entry for port `portIndex` of the device (-1: the device has no
    // ports). nullopt when the device has no valid index.
    static std::optional<TJAudioDevice> make(const platform::audio::AudioDeviceInfo& device, int portIndex,
                                             const QString& displayName = {});

    uint32_t coreAudioDeviceID() const { return m_deviceID; }
    uint32_t coreAudioSourceType() const { return m_sourceType; }
    bool coreAudioIsInput() const { return m_isInput; }

    QString coreAudioDeviceUID() const { return m_uid; }
    // The sound server's name of the device (what a stream opens).
    QString serverName() const { return m_serverName; }
    QString portName() const { return m_portName; }
    // "device: port" when the device has several ports or sits on the network,
    // else the port's name when it has one, else the device's.
    QString name() const;
    uint32_t coreAudioTransportType() const { return m_transport; }
    platform::audio::PortType portType() const { return m_portType; }

    // The device's port now, as a data-source code (0 without ports or on error).
    uint32_t selectedCoreAudioSourceType() const;
    bool isMuted() const;
    bool setMuted(bool muted) const;
    // The device's rate (0 on error). The server chooses the rates of devices
    // it owns; setting one succeeds only when the device already has it (the
    // program makes its own devices at the rate it needs).
    double sampleRate() const;
    bool setSampleRate(double rate) const;
    // Bluetooth by transport or data source, or a UID the other platform gives
    // wireless devices (":input", ":output").
    bool isBlueDevice() const;

    // Usage-report word lists.
    bool isRecognized() const;
    bool isFiltered() const;

    bool operator==(const TJAudioDevice& other) const
    {
        return m_deviceID == other.m_deviceID && m_sourceType == other.m_sourceType &&
               m_isInput == other.m_isInput;
    }
    // Orders by name, ignoring case.
    static bool compare(const TJAudioDevice& a, const TJAudioDevice& b);
    QString description() const;

private:
    TJAudioDevice() = default;

    uint32_t m_deviceID = 0;
    uint32_t m_sourceType = 0;
    bool m_isInput = false;
    QString m_uid;
    QString m_serverName;
    QString m_deviceName;
    QString m_portName;
    QString m_portDescription;
    int m_portCount = 0;
    uint32_t m_transport = 0;
    platform::audio::PortType m_portType = platform::audio::PortType::Unknown;
};

} // namespace app
