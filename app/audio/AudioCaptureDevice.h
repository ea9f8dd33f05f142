#pragma once

#include "platform/audio/AudioDeviceInfo.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace app {

// A sound input a recorder can capture: a microphone or other source of the
// sound server, or the input side of the program's virtual or aggregate
// device. The recorders, the level meters and the routing centre pass these
// around; a stream opens `sourceName`.
//
// A value; the lists are read from the server on each call (thread-safe).
struct AudioCaptureDevice
{
    QString uniqueID;           // persistent across runs (the routing UID for the program's own devices)
    QString localizedName;      // what the user sees
    uint32_t transportType = 0; // AudioDeviceCodes transport code
    QString sourceName;         // the sound server's source to record
    platform::audio::PortType activePort = platform::audio::PortType::Unknown;

    bool operator==(const AudioCaptureDevice& other) const { return uniqueID == other.uniqueID; }

    // Every capture device, in the server's order.
    static QList<AudioCaptureDevice> devices();
    static std::optional<AudioCaptureDevice> deviceWithUniqueID(const QString& uniqueID);
    // The server's default source as a capture device.
    static std::optional<AudioCaptureDevice> defaultDevice();
    // True while the device is on the server.
    bool isConnected() const;

    // The capture device of the routing centre's preferred microphone and
    // of the virtual device; nullopt when absent.
    static std::optional<AudioCaptureDevice> defaultMicDevice();
    static std::optional<AudioCaptureDevice> plugDevice();
    // The aggregate device's entry. The device is built only while
    // something records through it, so without it the entry stands for it
    // whenever it can be built (the virtual device and a microphone are
    // there): a recorder asks the routing centre for the device itself when
    // it records (CaptureDevices::deviceToRecord). nullopt when it cannot be.
    static std::optional<AudioCaptureDevice> aggDevice();
    // The devices a recorder offers: every capture device, and the aggregate
    // device's entry while it stands for a device not yet built.
    static QList<AudioCaptureDevice> recordableDevices();
    // What the recorder windows list as choices: the recordable devices less
    // the wireless ones (isBlueDevice).
    static QList<AudioCaptureDevice> offeredDevices();

    // Bluetooth, or a UID the other platform gives wireless devices (":input").
    bool isBlueDevice() const;
    // Usage-report word lists.
    bool isRecognized() const;
    bool isFiltered() const;
};

} // namespace app
