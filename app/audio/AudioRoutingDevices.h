#pragma once

#include "platform/audio/AudioDeviceInfo.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace app {

// The sound devices this program makes for itself, and how their persistent
// UIDs map onto the sound server's device names.
//
// The server allows only letters, digits, "_", "-" and "." in device names, so
// the aggregate and multi-output devices carry server names of their own; the
// virtual device's name is its UID. The input side of each of these devices is
// the monitor of its sink and is reported under the same UID.
namespace AudioRoutingDevices {

// The virtual audio device: a null sink everything the computer plays can be
// sent to, and whose monitor is recorded like a microphone.
inline const QString kVirtualDeviceUID = QStringLiteral("VidlarkAudioDevice_UID");
// The names the recorder windows look for among the capture devices; the
// first is the one this program gives the device it makes.
inline const QString kVirtualDeviceName = QStringLiteral("Vidlark Computer Audio");
inline const QStringList kVirtualDeviceNames = {QStringLiteral("Vidlark Computer Audio"),
                                                QStringLiteral("Vidlark Audio Device"),
                                                QStringLiteral("Snap Well Computer Audio")};

// Microphone and computer sound mixed into one input.
inline const QString kAggregateUID = QStringLiteral("~:Vidlark_Aggregate:0");
inline const QString kAggregateServerName = QStringLiteral("Vidlark_Aggregate");
// The name the aggregate device shows, in the user's language.
QString aggregateDeviceName();

// The computer's sound sent both to the virtual device and to the speakers.
inline const QString kStackedOutputUID = QStringLiteral("~:Vidlark_StackedOutput:0");
inline const QString kStackedOutputServerName = QStringLiteral("Vidlark_StackedOutput");

// The server names of the devices the routing builds and takes away again
// (the virtual device, once installed, stays).
inline const QStringList kBuiltDeviceServerNames = {kAggregateServerName, kStackedOutputServerName};

// The rate forced on the devices the program makes.
inline constexpr int kSampleRate = 44100;

// The UID of a sink or source; the server name for any device not listed above.
QString uidForServerName(const QString& serverName);
// The server name of the sink (output) or source (input) with this UID.
QString serverNameForUID(const QString& uid, bool isInput);
// True for the devices above (either side).
bool isRoutingDeviceUID(const QString& uid);

// Whether a source counts as a sound input, and the name it shows: sources
// that are not monitors under their own description; of the monitors only
// those of the virtual and aggregate devices, under their sink's description.
std::optional<QString> inputName(const platform::audio::AudioDeviceInfo& source,
                                 const QList<platform::audio::AudioDeviceInfo>& sinks);

} // namespace AudioRoutingDevices

} // namespace app
