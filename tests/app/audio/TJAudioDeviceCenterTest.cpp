#include "app/audio/TJAudioDeviceCenter.h"
#include "app/audio/AudioDeviceCodes.h"
#include "app/audio/VirtualAudioDriver.h"

#include "support/SoundServerFixture.h"

#include <cmath>

namespace app {

using namespace AudioRoutingDevices;

namespace {

class TJAudioDeviceCenterTest : public vdtest::SoundServerTest
{
protected:
    static bool listed(const QList<TJAudioDevice>& list, const QString& uid)
    {
        return std::any_of(list.begin(), list.end(),
                           [&](const TJAudioDevice& d) { return d.coreAudioDeviceUID() == uid; });
    }
    TJAudioDeviceCenter center;
};

} // namespace

TEST_F(TJAudioDeviceCenterTest, ListsInputsAndOutputsAndTheDefaults)
{
    ASSERT_TRUE(VirtualAudioDriver::createDevice());
    const auto inputs = center.inputDevices();
    const auto outputs = center.outputDevices();
    EXPECT_TRUE(listed(inputs, kMicrophone));
    EXPECT_TRUE(listed(outputs, kSpeakers));
    // Monitors are no inputs, but for the program's own devices.
    EXPECT_FALSE(listed(inputs, kSpeakers + QStringLiteral(".monitor")));
    EXPECT_TRUE(listed(inputs, kVirtualDeviceUID));
    EXPECT_TRUE(listed(outputs, kVirtualDeviceUID));
    for (const auto& d : inputs) {
        if (d.coreAudioDeviceUID() == kVirtualDeviceUID) {
            EXPECT_EQ(d.name(), kVirtualDeviceName);
        }
    }

    EXPECT_EQ(center.selectedInputDeviceUID(), kMicrophone);
    EXPECT_EQ(center.selectedOutputDeviceUID(), kSpeakers);
    const auto output = center.selectedOutputDevice();
    ASSERT_TRUE(output.has_value());
    EXPECT_EQ(output->coreAudioDeviceUID(), kSpeakers);
    EXPECT_EQ(center.deviceWithID(output->coreAudioDeviceID(), false), output);
    EXPECT_EQ(center.coreAudioDeviceUIDForDeviceID(output->coreAudioDeviceID(), false), kSpeakers);
    EXPECT_FALSE(center.deviceWithID(999999, false).has_value());
    const auto virtualOutputs = center.devicesWithTransportType(AudioDeviceCodes::kTransportVirtual, false);
    EXPECT_TRUE(listed(virtualOutputs, kSpeakers) && listed(virtualOutputs, kVirtualDeviceUID));
    EXPECT_FALSE(
        listed(center.devicesWithTransportType(AudioDeviceCodes::kTransportBuiltIn, false), kSpeakers));
}

TEST_F(TJAudioDeviceCenterTest, SetsTheDefaultsAndRefusesNone)
{
    ASSERT_TRUE(VirtualAudioDriver::createDevice());
    const auto outputs = center.outputDevices();
    const auto plug = std::find_if(outputs.begin(), outputs.end(),
                                   [](const auto& d) { return d.coreAudioDeviceUID() == kVirtualDeviceUID; });
    ASSERT_NE(plug, outputs.end());
    EXPECT_EQ(center.setSelectedOutputDevice(*plug), 0);
    EXPECT_EQ(center.selectedOutputDeviceUID(), kVirtualDeviceUID);
    EXPECT_EQ(center.setSelectedOutputDevice(std::nullopt), -50);
    EXPECT_EQ(center.selectedOutputDeviceUID(), kVirtualDeviceUID);
    // An input entry is no output.
    EXPECT_EQ(center.setSelectedOutputDevice(center.inputDevices().first()), -50);
}

TEST_F(TJAudioDeviceCenterTest, VolumeOfTheDefaultDevices)
{
    center.setOutputVolume(0.5f);
    EXPECT_NEAR(center.outputVolume(), 0.5f, 0.01f);
    server().setMuted(false, kSpeakers, true);
    center.setOutputVolume(0.0f);
    EXPECT_TRUE(server().device(false, kSpeakers)->muted) << "0 does not unmute";
    center.setOutputVolume(1.0f);
    EXPECT_FALSE(server().device(false, kSpeakers)->muted) << "above 0 unmutes";
    center.setInputVolume(0.25f);
    EXPECT_NEAR(center.inputVolume(), 0.25f, 0.01f);
    center.setInputVolume(1.0f);
}

TEST_F(TJAudioDeviceCenterTest, AggregateDeviceIsMadeUpdatedInPlaceAndDestroyed)
{
    ASSERT_TRUE(VirtualAudioDriver::createDevice());
    const uint32_t id =
        center.createAggDevice({{kVirtualDeviceUID, false}, {kMicrophone, true}}, kAggregateUID,
                               TJSubDevice{kVirtualDeviceUID, false}, QStringLiteral("Vidlark Aggregate"));
    ASSERT_NE(id, 0u);
    EXPECT_EQ(center.coreAudioDeviceUIDForDeviceID(id, true), kAggregateUID);
    EXPECT_EQ(modulesFor(QStringLiteral("module-loopback"), kAggregateServerName), 2);
    // The microphone follows the virtual device's clock; the master keeps its own.
    int adjusted = 0;
    for (const auto& m : server().modules()) {
        if (m.name == QStringLiteral("module-loopback") &&
            m.argument.contains(QStringLiteral("adjust_time=0")))
            ++adjusted;
    }
    EXPECT_EQ(adjusted, 1);

    center.updateForDeviceID(id, true, {kVirtualDeviceUID}, true);
    EXPECT_EQ(modulesFor(QStringLiteral("module-loopback"), kAggregateServerName), 1);
    EXPECT_EQ(center.coreAudioDeviceUIDForDeviceID(id, true), kAggregateUID) << "same device, same ID";

    center.destroyCustomDeviceWithID(id, true);
    EXPECT_EQ(modulesFor(QStringLiteral("module-loopback"), kAggregateServerName), 0);
    EXPECT_FALSE(server().device(false, kAggregateServerName).has_value());
}

TEST_F(TJAudioDeviceCenterTest, MultiOutputDeviceSendsToItsMembers)
{
    ASSERT_TRUE(VirtualAudioDriver::createDevice());
    const uint32_t id = center.createMultOutputDevice({{kVirtualDeviceUID}, {kSpeakers}}, kStackedOutputUID,
                                                      std::nullopt, QStringLiteral("Vidlark Stacked"));
    ASSERT_NE(id, 0u);
    EXPECT_EQ(platform::audio::CompositeDevices::combinedSinks(kStackedOutputServerName),
              (QStringList{kVirtualDeviceUID, kSpeakers}));
    center.updateForDeviceID(id, false, {kVirtualDeviceUID}, false);
    EXPECT_EQ(platform::audio::CompositeDevices::combinedSinks(kStackedOutputServerName),
              QStringList{kVirtualDeviceUID});
    const auto stacked = server().device(false, kStackedOutputServerName);
    ASSERT_TRUE(stacked.has_value());
    center.destroyCustomDeviceWithID(stacked->index, false);
    EXPECT_FALSE(server().device(false, kStackedOutputServerName).has_value());
}

} // namespace app
