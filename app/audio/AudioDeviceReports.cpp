#include "app/audio/AudioDeviceReports.h"

#include "app/base/SNAnalytics.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/Telemetry.h"

namespace app {

using platform::Dispatch;
using platform::UserDefaults;

namespace {

const QString kName = QStringLiteral("name");
const QString kUID = QStringLiteral("UID");
const QString kTransportType = QStringLiteral("TransportType");

bool alreadyReported(const QVariantList& records, const QString& uid, uint32_t type)
{
    for (const QVariant& record : records) {
        const QVariantMap map = record.toMap();
        if (map.value(kUID).toString() == uid && map.value(kTransportType).toLongLong() == qint64(type))
            return true;
    }
    return false;
}

// One device of a walk: appended and tracked unless common, filtered or known.
void reportDevice(QVariantList& records, const QString& name, const QString& uid, uint32_t type, bool skip,
                  bool enabled, const QString& event, const AudioDeviceReports::Tracker& track)
{
    if (skip || alreadyReported(records, uid, type) || !enabled)
        return;
    records.append(QVariantMap{{kName, name}, {kUID, uid}, {kTransportType, qint64(type)}});
    track(event, {{name, QStringLiteral("[UID]%1 [Type]%2").arg(uid).arg(type)}});
}

} // namespace

bool AudioDeviceReports::usageEventsEnabled()
{
    // The usage-event recorders' switch, and a telemetry client started for
    // events; both live on the main thread.
    bool enabled = false;
    Dispatch::main()->sync(
        [&] { enabled = platform::Telemetry::shared().isStarted() && SNAnalytics::enableRecordAnalytics(); });
    return enabled;
}

void AudioDeviceReports::track(const QString& event, const QVariantMap& properties)
{
    Dispatch::async([event, properties] { SNAnalytics::trackEvent(event, properties); });
}

void AudioDeviceReports::reportVidlarkDriver()
{
    Dispatch::global()->async([] {
        UserDefaults& defaults = UserDefaults::standardUserDefaults();
        if (defaults.objectForKey(kHasReportVidlarkDriverKey).isValid() ||
            !SNAnalytics::isNewUserForCurrentVersion() || !usageEventsEnabled())
            return;
        defaults.setBool(true, kHasReportVidlarkDriverKey);
        track(QStringLiteral("VLAudio"));
        defaults.synchronize();
    });
}

QVariantList AudioDeviceReports::reportedDevices(bool isInput)
{
    return UserDefaults::standardUserDefaults().arrayForKey(isInput ? kInputDevicesKey : kOutputDevicesKey);
}

void AudioDeviceReports::setReportedDevices(bool isInput, const QVariantList& records)
{
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    defaults.setObject(records, isInput ? kInputDevicesKey : kOutputDevicesKey);
    defaults.synchronize();
}

QVariantList AudioDeviceReports::reportOutputDevices(const QList<TJAudioDevice>& devices,
                                                     QVariantList records, bool enabled, const Tracker& track)
{
    for (const TJAudioDevice& device : devices) {
        reportDevice(records, device.name(), device.coreAudioDeviceUID(), device.coreAudioSourceType(),
                     device.isRecognized() || device.isFiltered(), enabled,
                     QStringLiteral("[Audio]OutputDevice"), track);
    }
    return records;
}

QVariantList AudioDeviceReports::reportInputDevices(const QList<AudioCaptureDevice>& devices,
                                                    QVariantList records, bool enabled, const Tracker& track)
{
    for (const AudioCaptureDevice& device : devices) {
        reportDevice(records, device.localizedName, device.uniqueID, device.transportType,
                     device.isRecognized() || device.isFiltered(), enabled,
                     QStringLiteral("[Audio]InputDevice"), track);
    }
    return records;
}

void AudioDeviceReports::submit(std::function<std::optional<QList<TJAudioDevice>>()> outputs)
{
    Dispatch::after(2.0, [outputs = std::move(outputs)] {
        const auto devices = outputs();
        if (!devices)
            return;
        setReportedDevices(
            false, reportOutputDevices(*devices, reportedDevices(false), usageEventsEnabled(), track));
    });
    Dispatch::global()->async([] {
        setReportedDevices(true, reportInputDevices(AudioCaptureDevice::devices(), reportedDevices(true),
                                                    usageEventsEnabled(), track));
    });
}

} // namespace app
