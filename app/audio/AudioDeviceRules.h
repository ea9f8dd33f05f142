#pragma once

#include "platform/audio/AudioDeviceInfo.h"

#include <QList>
#include <QString>

#include <cstdint>

namespace app {

// The fixed rules that pick the preferred microphone and output device, and
// the word lists that tell common devices from unusual ones in the device
// usage reports. Pure functions over device traits, so each rule is checked
// without a sound server.
//
// The UID patterns are those of the other platform's devices, kept so that
// devices carried over by name still classify; on this platform the same
// classes are found by transport and port type.
namespace AudioDeviceRules {

struct DeviceTraits
{
    QString uid;
    uint32_t transport = 0;  // AudioDeviceCodes transport code
    uint32_t sourceType = 0; // the entry's data-source code (outputs)
    platform::audio::PortType activePort = platform::audio::PortType::Unknown;
    bool isOrigin = false; // the device the routing saved to put back
};

// The class of an output device, in the order of the table that defines it;
// None when no class fits.
enum class OutputClass { None = 0, Headphones = 1, Internal = 2, DisplayAudio = 3, Wireless = 4, Screen = 5 };

OutputClass outputClass(const DeviceTraits& device);

// Index of the preferred output device: the saved device when it has a class,
// else the last device of the first non-empty class in the order Headphones,
// Wireless, Screen, DisplayAudio, Internal, else the first device; -1 for an
// empty list. The program's own routing devices are never chosen.
int preferredOutput(const QList<DeviceTraits>& outputs);

// Index of the preferred microphone among the capture devices, in their
// order. Only built-in devices are candidates: the saved device when it is
// one, else the last headphone (headset) microphone, else the last other
// built-in one; without candidates the first device. -1 for an empty list.
// The program's own routing devices are never chosen.
int preferredMicrophone(const QList<DeviceTraits>& captureDevices);

// Common devices that the usage reports leave out.
bool isRecognizedCaptureDevice(const DeviceTraits& device);
bool isRecognizedEntry(const DeviceTraits& device, bool isInput);
// Virtual, loop-back and aggregate devices (the program's own among them)
// that the usage reports leave out: the UID contains one of the filter words.
bool isFiltered(const QString& uid);
const QStringList& filterWords();

} // namespace AudioDeviceRules

} // namespace app
