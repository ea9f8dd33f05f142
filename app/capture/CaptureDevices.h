#pragma once

#include "app/audio/AudioCaptureDevice.h"
#include "app/audio/AutoAudioCenter.h"
#include "platform/media/CaptureDevice.h"

#include <QList>
#include <QSize>

namespace app {

// The capture devices a recorder offers and records from. Sound inputs are
// listed as the routing centre names them (its virtual and aggregate devices
// under their UIDs, monitors of other outputs left out; the aggregate device
// also while it is not built, see AudioCaptureDevice::aggDevice), followed by
// sound devices added to the capture layer (test devices); cameras and muxed
// devices come from the capture layer as they are.
//
// Static members only. The lists are read afresh on every call and are safe
// from any thread; deviceToRecord may build the routing centre's aggregate
// device and so runs on the main thread.
class CaptureDevices
{
public:
    using Device = platform::media::CaptureDevicePtr;

    // A device to record, with the use of the aggregate device that keeps it
    // while it records (null for every other device).
    struct DeviceToRecord
    {
        Device device;
        AutoAudioCenter::AggregateLease aggregateUse;
    };

    static QList<Device> devices();
    static QList<Device> devicesWithMediaType(platform::media::MediaType type);
    static Device defaultDeviceWithMediaType(platform::media::MediaType type);
    static QList<Device> audioDevices();
    static QList<Device> videoDevices();
    // A camera's or muxed device's picture size: that of the format its
    // session opens (the last it lists until a session chose one, see
    // RecordingQuality::cameraFormatIndex); empty for none.
    static QSize videoSize(const Device& device);
    // Devices are listed afresh each time: the same device is the one of the
    // same unique id.
    static bool isSameDevice(const Device& a, const Device& b);
    // `device`'s position in `devices`, -1 when it is not there.
    static qsizetype indexOfDevice(const QList<Device>& devices, const Device& device);
    static Device defaultAudioDevice();
    static Device defaultVideoDevice();

    // The capture device for a sound input of the routing centre: its
    // preferred microphone, the virtual device or the aggregate device
    // (AudioCaptureDevice::defaultMicDevice, plugDevice, aggDevice).
    static Device captureDeviceForAudio(const AudioCaptureDevice& device);

    // What a listed device records now. The routing centre's own devices are
    // looked up when a session starts: the aggregate device is built (or
    // kept) for as long as the returned use is held, and whatever source the
    // centre has for the UID now is the one recorded (null when it has none).
    // Other devices are recorded as they are.
    static DeviceToRecord deviceToRecord(const Device& device);
};

} // namespace app
