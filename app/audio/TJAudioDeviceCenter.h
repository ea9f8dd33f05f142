#pragma once

#include "app/audio/TJAudioDevice.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace app {

// One member of an aggregate or multi-output device.
struct TJSubDevice
{
    QString uid;
    bool drift = false; // follow the master's clock (resample this member)
};

// A thin object layer over the sound server's devices: lists of
// TJAudioDevice entries, the default input and output, their volume, and the
// aggregate and multi-output devices the routing builds.
//
// Holds no list of its own: every call asks the server again. Stateless and
// thread-safe (each call is a round trip to the server).
//
// Aggregate device: a null sink named after the UID, fed by one loop-back per
// member (from the member's input side); its ID is that of its input side
// (the sink's monitor). Multi-output device: a combine sink sending to every
// member; its ID is the sink's.
class TJAudioDeviceCenter
{
public:
    QList<TJAudioDevice> inputDevices() const { return _loadDeviceList(true); }
    QList<TJAudioDevice> outputDevices() const { return _loadDeviceList(false); }
    // Entries in the server's order: one per port, or one for a device
    // without ports. Inputs are the sources that are not monitors, and the
    // input sides of the program's virtual and aggregate devices; outputs are
    // the sinks but the aggregate device's (which only mixes for recording).
    QList<TJAudioDevice> _loadDeviceList(bool isInput) const;

    // The entry of the device for its current port; nullopt when none.
    std::optional<TJAudioDevice> deviceWithID(uint32_t deviceID, bool isInput) const;
    QList<TJAudioDevice> devicesWithTransportType(uint32_t transport, bool isInput) const;
    QString coreAudioDeviceUIDForDeviceID(uint32_t deviceID, bool isInput) const;
    uint32_t coreAudioSourceTypeForDeviceID(uint32_t deviceID, bool isInput) const;

    std::optional<TJAudioDevice> selectedInputDevice() const { return selectedDevice(true); }
    std::optional<TJAudioDevice> selectedOutputDevice() const { return selectedDevice(false); }
    uint32_t selectedInputDeviceID() const { return selectedDeviceID(true); }
    uint32_t selectedOutputDeviceID() const { return selectedDeviceID(false); }
    QString selectedInputDeviceUID() const { return selectedDeviceUID(true); }
    QString selectedOutputDeviceUID() const { return selectedDeviceUID(false); }
    uint32_t selectedInputDeviceSourceType() const;
    uint32_t selectedOutputDeviceSourceType() const;

    // Makes the entry the default device and switches it to the entry's port.
    // 0 on success, -50 for no entry (nothing changes), -1 when the server
    // refuses.
    int setSelectedInputDevice(const std::optional<TJAudioDevice>& device) const;
    int setSelectedOutputDevice(const std::optional<TJAudioDevice>& device) const;

    // Volume of the default device, 0...1; NaN when it cannot be read.
    float inputVolume() const { return volume(true); }
    float outputVolume() const { return volume(false); }
    void setInputVolume(float volume) const;
    // A volume above 0 also unmutes the default output.
    void setOutputVolume(float volume) const;

    // New device ID, or 0 when the server refuses. `master` is the member whose
    // clock leads; the first member when absent.
    uint32_t createAggDevice(const QList<TJSubDevice>& subDevices, const QString& uid,
                             const std::optional<TJSubDevice>& master, const QString& name) const;
    uint32_t createMultOutputDevice(const QList<TJSubDevice>& subDevices, const QString& uid,
                                    const std::optional<TJSubDevice>& master, const QString& name) const;
    // Removes an aggregate (input ID) or multi-output (output ID) device and
    // its loop-backs. Devices that are not such do not go away.
    void destroyCustomDeviceWithID(uint32_t deviceID, bool isInput) const;
    // Replaces the members of an aggregate device (input ID) in place, or of a
    // multi-output device (output ID, which the server then numbers anew).
    // With `needDrift` every member but the first follows the first's clock.
    void updateForDeviceID(uint32_t deviceID, bool isInput, const QStringList& subDevices,
                           bool needDrift) const;

private:
    std::optional<TJAudioDevice> selectedDevice(bool isInput) const;
    uint32_t selectedDeviceID(bool isInput) const;
    QString selectedDeviceUID(bool isInput) const;
    int setSelectedDevice(const std::optional<TJAudioDevice>& device, bool isInput) const;
    float volume(bool isInput) const;
};

} // namespace app
