#pragma once

#include "app/audio/AudioCaptureDevice.h"
#include "app/audio/TJAudioDevice.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace app {

// Usage events about sound hardware: once, that the virtual audio device is
// present; and each input or output device that is neither a common device
// nor a virtual or aggregate one, with its name, UID and type, each device
// once. The devices already reported are kept in the user defaults
// ("Output-Devices", "Input-Devices"; "HasReportVidlarkDriver").
//
// Events go to the local telemetry and only while the user has usage events
// enabled. Safe from any thread; events are handed to the main queue.
class AudioDeviceReports
{
public:
    using Tracker = std::function<void(const QString& event, const QVariantMap& properties)>;

    static inline const QString kOutputDevicesKey = QStringLiteral("Output-Devices");
    static inline const QString kInputDevicesKey = QStringLiteral("Input-Devices");
    static inline const QString kHasReportVidlarkDriverKey = QStringLiteral("HasReportVidlarkDriver");

    // On a background queue: reports the virtual device once per settings
    // store, for a new user of this version with usage events enabled.
    static void reportVidlarkDriver();
    // The two device reports: inputs at once on a background queue, outputs
    // 2 s later on the main queue from what `outputs` answers then (nothing
    // when it answers nullopt: its owner is gone).
    static void submit(std::function<std::optional<QList<TJAudioDevice>>()> outputs);

    static QVariantList reportedDevices(bool isInput);
    static void setReportedDevices(bool isInput, const QVariantList& records);

    // One walk over the devices: the records with the newly reported devices
    // appended (when `enabled`), each new device tracked through `track`.
    static QVariantList reportOutputDevices(const QList<TJAudioDevice>& devices, QVariantList records,
                                            bool enabled, const Tracker& track);
    static QVariantList reportInputDevices(const QList<AudioCaptureDevice>& devices, QVariantList records,
                                           bool enabled, const Tracker& track);

    // Whether usage events may be recorded, and the one place they are sent.
    static bool usageEventsEnabled();
    static void track(const QString& event, const QVariantMap& properties = {});
};

} // namespace app
