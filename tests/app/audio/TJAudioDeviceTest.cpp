#include "app/audio/TJAudioDevice.h"
#include "app/audio/AudioDeviceCodes.h"

#include <gtest/gtest.h>

namespace app {

using platform::audio::AudioDeviceInfo;
using platform::audio::DevicePort;
using platform::audio::PortType;
using platform::audio::Transport;

namespace {

AudioDeviceInfo card(QList<DevicePort> ports, Transport transport = Transport::BuiltIn)
{
    AudioDeviceInfo info;
    info.index = 7;
    info.name = QStringLiteral("alsa_output.pci-0000_00_1f.3.analog-stereo");
    info.description = QStringLiteral("Built-in Audio");
    info.ports = std::move(ports);
    info.transport = transport;
    return info;
}

const DevicePort kSpeaker{QStringLiteral("analog-output-speaker"), QStringLiteral("Speakers"),
                          PortType::Speaker};
const DevicePort kHeadphones{QStringLiteral("analog-output-headphones"), QStringLiteral("Headphones"),
                             PortType::Headphones};

} // namespace

TEST(TJAudioDeviceTest, EntriesAndNamesFollowTheDevicePorts)
{
    const AudioDeviceInfo twoPorts = card({kSpeaker, kHeadphones});
    const auto speaker = TJAudioDevice::make(twoPorts, 0);
    const auto headphones = TJAudioDevice::make(twoPorts, 1);
    ASSERT_TRUE(speaker && headphones);
    EXPECT_EQ(speaker->coreAudioDeviceID(), headphones->coreAudioDeviceID());
    EXPECT_NE(speaker->coreAudioSourceType(), headphones->coreAudioSourceType());
    EXPECT_FALSE(*speaker == *headphones);
    EXPECT_EQ(speaker->name(), QStringLiteral("Built-in Audio: Speakers"));
    EXPECT_EQ(headphones->portType(), PortType::Headphones);

    // One port whose name differs: only the port's name.
    EXPECT_EQ(TJAudioDevice::make(card({kSpeaker}), 0)->name(), QStringLiteral("Speakers"));
    // A network device always shows both.
    EXPECT_EQ(TJAudioDevice::make(card({kSpeaker}, Transport::Network), 0)->name(),
              QStringLiteral("Built-in Audio: Speakers"));
    // No ports: code 0 and the device's own name.
    const auto plain = TJAudioDevice::make(card({}), -1);
    EXPECT_EQ(plain->coreAudioSourceType(), 0u);
    EXPECT_EQ(plain->name(), QStringLiteral("Built-in Audio"));
    EXPECT_EQ(plain->coreAudioTransportType(), AudioDeviceCodes::kTransportBuiltIn);

    // The port code is stable from run to run.
    EXPECT_EQ(speaker->coreAudioSourceType(), AudioDeviceCodes::sourceCodeForPort(kSpeaker.name));
    EXPECT_TRUE(TJAudioDevice::compare(*headphones, *speaker)); // "…: Headphones" < "…: Speakers"
    EXPECT_EQ(plain->description(), QStringLiteral("<TJAudioDevice: Built-in Audio (7) 'bltn'/0>"));

    AudioDeviceInfo invalid;
    EXPECT_FALSE(TJAudioDevice::make(invalid, -1).has_value());
}

TEST(TJAudioDeviceTest, RoutingDevicesCarryTheirUIDs)
{
    AudioDeviceInfo monitor;
    monitor.index = 3;
    monitor.isInput = true;
    monitor.name = QStringLiteral("Vidlark_Aggregate.monitor");
    monitor.monitorOfSink = QStringLiteral("Vidlark_Aggregate");
    EXPECT_EQ(TJAudioDevice::make(monitor, -1)->coreAudioDeviceUID(),
              QStringLiteral("~:Vidlark_Aggregate:0"));
    monitor.name = QStringLiteral("VidlarkAudioDevice_UID.monitor");
    EXPECT_EQ(TJAudioDevice::make(monitor, -1)->coreAudioDeviceUID(),
              QStringLiteral("VidlarkAudioDevice_UID"));
    EXPECT_EQ(TJAudioDevice::make(monitor, -1)->serverName(),
              QStringLiteral("VidlarkAudioDevice_UID.monitor"));

    AudioDeviceInfo bluetooth = card({}, Transport::Bluetooth);
    EXPECT_TRUE(TJAudioDevice::make(bluetooth, -1)->isBlueDevice());
    EXPECT_FALSE(TJAudioDevice::make(card({}), -1)->isBlueDevice());
}

} // namespace app
