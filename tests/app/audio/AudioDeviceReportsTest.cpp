#include "app/audio/AudioDeviceReports.h"
#include "app/audio/AudioDeviceCodes.h"

#include "app/base/SNAnalytics.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/Telemetry.h"
#include "support/QtApp.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace app {

using platform::audio::AudioDeviceInfo;
using platform::audio::DevicePort;
using platform::audio::Transport;

namespace {

TJAudioDevice output(const char* name, Transport transport, const char* port = nullptr)
{
    AudioDeviceInfo info;
    info.index = 4;
    info.name = QString::fromLatin1(name);
    info.description = QStringLiteral("Device ") + info.name;
    info.transport = transport;
    if (port)
        info.ports = {DevicePort{QString::fromLatin1(port), QString::fromLatin1(port)}};
    return *TJAudioDevice::make(info, port ? 0 : -1);
}

struct Tracked
{
    QList<QPair<QString, QVariantMap>> events;
    AudioDeviceReports::Tracker tracker()
    {
        return [this](const QString& name, const QVariantMap& properties) {
            events.append({name, properties});
        };
    }
};

using AudioDeviceReportsTest = vdtest::TempHomeTest;

} // namespace

TEST_F(AudioDeviceReportsTest, ReportsEachUnusualOutputOnce)
{
    const QList<TJAudioDevice> devices = {
        output("alsa_output.pci.analog", Transport::BuiltIn), // common
        output("VidlarkAudioDevice_UID", Transport::Virtual), // the program's own
        output("Some Virtual Cable", Transport::Virtual),     // filtered
        output("raop_output.unusual", Transport::Virtual, "line-out"),
    };
    Tracked tracked;
    const QVariantList first = AudioDeviceReports::reportOutputDevices(devices, {}, true, tracked.tracker());
    ASSERT_EQ(first.size(), 1);
    const QVariantMap record = first.first().toMap();
    EXPECT_EQ(record.value(QStringLiteral("UID")).toString(), QStringLiteral("raop_output.unusual"));
    EXPECT_EQ(record.value(QStringLiteral("name")).toString(), QStringLiteral("line-out"));
    const auto code = uint32_t(record.value(QStringLiteral("TransportType")).toLongLong());
    EXPECT_EQ(code, devices[3].coreAudioSourceType()) << "outputs carry the data-source code";
    ASSERT_EQ(tracked.events.size(), 1);
    EXPECT_EQ(tracked.events.first().first, QStringLiteral("[Audio]OutputDevice"));
    EXPECT_EQ(tracked.events.first().second.value(QStringLiteral("line-out")).toString(),
              QStringLiteral("[UID]raop_output.unusual [Type]%1").arg(code));

    // Known from an earlier start: neither stored again nor reported.
    const QVariantList second =
        AudioDeviceReports::reportOutputDevices(devices, first, true, tracked.tracker());
    EXPECT_EQ(second, first);
    EXPECT_EQ(tracked.events.size(), 1);
    // The same device on another port is new.
    const QVariantList third = AudioDeviceReports::reportOutputDevices(
        {output("raop_output.unusual", Transport::Virtual, "headphones")}, first, true, tracked.tracker());
    EXPECT_EQ(third.size(), 2);
    // With usage events off nothing is stored or reported.
    EXPECT_EQ(AudioDeviceReports::reportOutputDevices(devices, {}, false, tracked.tracker()), QVariantList());
    EXPECT_EQ(tracked.events.size(), 2);
}

TEST_F(AudioDeviceReportsTest, ReportsUnusualInputsAndKeepsTheRecords)
{
    const QList<AudioCaptureDevice> devices = {
        {QStringLiteral("alsa_input.usb-Mic"), QStringLiteral("USB Mic"), AudioDeviceCodes::kTransportUSB,
         QStringLiteral("alsa_input.usb-Mic")},
        {QStringLiteral("~:Vidlark_Aggregate:0"), QStringLiteral("Vidlark Aggregate Device"), 0,
         QStringLiteral("Vidlark_Aggregate.monitor")},
        {QStringLiteral("vd_test_microphone"), QStringLiteral("Sine"), AudioDeviceCodes::kTransportVirtual,
         QStringLiteral("vd_test_microphone")},
    };
    Tracked tracked;
    const QVariantList records = AudioDeviceReports::reportInputDevices(devices, {}, true, tracked.tracker());
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.first().toMap().value(QStringLiteral("UID")).toString(),
              QStringLiteral("vd_test_microphone"));
    ASSERT_EQ(tracked.events.size(), 1);
    EXPECT_EQ(tracked.events.first().first, QStringLiteral("[Audio]InputDevice"));

    AudioDeviceReports::setReportedDevices(true, records);
    EXPECT_EQ(AudioDeviceReports::reportedDevices(true), records);
    EXPECT_TRUE(AudioDeviceReports::reportedDevices(false).isEmpty());
    // Usage events are off until the telemetry runs and the user allows them.
    EXPECT_FALSE(AudioDeviceReports::usageEventsEnabled());
}

TEST_F(AudioDeviceReportsTest, ReportsTheVirtualDeviceOnceForANewUserWithEventsOn)
{
    QStringList events;
    SNAnalytics::setTracker([&](const QString& event, const QVariantMap&) { events.append(event); });
    SNAnalytics::setIsNewUser(true);
    AudioDeviceReports::reportVidlarkDriver();
    vdtest::spin(300); // the report is made on a worker; nothing marks one left out
    EXPECT_TRUE(events.isEmpty()) << "usage events are off";

    SNAnalytics::setEnableRecordAnalytics(true);
    platform::Telemetry::shared().start(platform::Telemetry::Analytics);
    AudioDeviceReports::reportVidlarkDriver();
    ASSERT_TRUE(vdtest::waitUntil([&] { return !events.isEmpty(); }, 10000));
    EXPECT_EQ(events, QStringList{QStringLiteral("VLAudio")});
    EXPECT_TRUE(platform::UserDefaults::standardUserDefaults().boolForKey(
        AudioDeviceReports::kHasReportVidlarkDriverKey));
    AudioDeviceReports::reportVidlarkDriver();
    vdtest::spin(300); // as above
    EXPECT_EQ(events.size(), 1) << "once per settings store";
    SNAnalytics::setEnableRecordAnalytics(false);
    SNAnalytics::setTracker({});
}

} // namespace app
