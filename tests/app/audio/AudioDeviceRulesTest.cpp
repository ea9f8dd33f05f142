#include "app/audio/AudioDeviceRules.h"
#include "app/audio/AudioDeviceCodes.h"

#include <gtest/gtest.h>

namespace app {

using namespace AudioDeviceRules;
using namespace AudioDeviceCodes;
using platform::audio::PortType;

namespace {

DeviceTraits dev(const char* uid, uint32_t transport = 0, PortType port = PortType::Unknown,
                 bool origin = false, uint32_t source = 0)
{
    return {QString::fromLatin1(uid), transport, source, port, origin};
}

} // namespace

TEST(AudioDeviceRulesTest, OutputClasses)
{
    const struct
    {
        DeviceTraits device;
        OutputClass expected;
    } cases[] = {
        {dev("BuiltInHeadphoneOutputDevice"), OutputClass::Headphones},
        {dev("x:AppleUSBAudioEngine:1"), OutputClass::Headphones},
        {dev("AppleHDAEngineOutputDP:1"), OutputClass::Headphones},
        {dev("alsa_output.usb-Headset-00", kTransportUSB), OutputClass::Headphones},
        {dev("alsa_output.pci-0000_00_1f.3", kTransportBuiltIn, PortType::Headphones),
         OutputClass::Headphones},
        {dev("alsa_output.pci-0000_00_1f.3", kTransportBuiltIn, PortType::Speaker), OutputClass::Internal},
        {dev("BuiltInSpeakerDevice"), OutputClass::Internal},
        {dev("BuiltInMicrophoneDevice"), OutputClass::Internal},
        {dev("AppleHDAEngineOutput:2"), OutputClass::Internal},
        {dev("AppleGFXHDAEngineOutputDP:3"), OutputClass::DisplayAudio},
        {dev("alsa_output.pci-0000_01_00.1.hdmi-stereo", kTransportHDMI), OutputClass::DisplayAudio},
        {dev("bluez_output.AA_BB", kTransportBluetooth), OutputClass::Wireless},
        {dev("AA-BB:output"), OutputClass::Wireless},
        {dev("plain", 0, PortType::Unknown, false, kTransportBluetooth), OutputClass::Wireless},
        {dev("a:b:c:d:e:f-screen"), OutputClass::Screen},
        {dev("a:b:c:d-screen"), OutputClass::None},
        {dev("raop_output.tv", kTransportAirPlay), OutputClass::Screen},
        {dev("vd_test_speakers", kTransportVirtual), OutputClass::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device.uid.toStdString());
        EXPECT_EQ(outputClass(c.device), c.expected);
    }
}

TEST(AudioDeviceRulesTest, PreferredOutput)
{
    const auto speakers = dev("alsa_output.pci.analog", kTransportBuiltIn, PortType::Speaker);
    const auto headset = dev("alsa_output.usb-Headset", kTransportUSB);
    const auto bluetooth = dev("bluez_output.AA", kTransportBluetooth);
    const auto hdmi = dev("alsa_output.pci.hdmi", kTransportHDMI);
    const auto network = dev("raop_output.tv", kTransportAirPlay);
    const auto virtualSink = dev("vd_test_speakers", kTransportVirtual);
    const auto stacked = dev("~:Vidlark_StackedOutput:0");
    const auto plug = dev("VidlarkAudioDevice_UID", kTransportVirtual);
    const struct
    {
        const char* name;
        QList<DeviceTraits> outputs;
        int expected;
    } cases[] = {
        {"nothing", {}, -1},
        {"headphones before the rest", {speakers, hdmi, network, bluetooth, headset}, 4},
        {"wireless before screen, display and internal", {speakers, hdmi, network, bluetooth}, 3},
        {"screen before display and internal", {speakers, hdmi, network}, 2},
        {"display before internal", {speakers, hdmi}, 1},
        {"the last of a class", {headset, dev("alsa_output.usb-Other", kTransportUSB)}, 1},
        {"a saved device with a class wins",
         {headset, dev("alsa_output.pci", kTransportBuiltIn, PortType::Speaker, true)},
         1},
        {"a saved device without a class does not",
         {dev("null", kTransportVirtual, PortType::Unknown, true), speakers},
         1},
        {"unclassed: the first", {virtualSink, dev("other", kTransportVirtual)}, 0},
        {"never a routing device", {stacked, plug, virtualSink}, 2},
        {"only routing devices", {stacked, plug}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(preferredOutput(c.outputs), c.expected);
    }
}

TEST(AudioDeviceRulesTest, PreferredMicrophone)
{
    const auto internal = dev("alsa_input.pci.analog", kTransportBuiltIn, PortType::Microphone);
    const auto headsetJack = dev("alsa_input.pci.analog-headset", kTransportBuiltIn, PortType::Headset);
    const auto usb = dev("alsa_input.usb-Mic", kTransportUSB);
    const auto sine = dev("vd_test_microphone", kTransportVirtual);
    const auto aggregate = dev("~:Vidlark_Aggregate:0");
    const auto plug = dev("VidlarkAudioDevice_UID");
    const struct
    {
        const char* name;
        QList<DeviceTraits> devices;
        int expected;
    } cases[] = {
        {"nothing", {}, -1},
        {"headset jack before internal", {internal, headsetJack}, 1},
        {"the old headphone UID", {internal, dev("BuiltInHeadphoneInputDevice", kTransportBuiltIn)}, 1},
        {"internal before external", {usb, internal}, 1},
        {"saved built-in device wins",
         {dev("alsa_input.pci.b", kTransportBuiltIn, PortType::Microphone, true), headsetJack},
         0},
        {"saved external device is no candidate",
         {dev("x", kTransportUSB, PortType::Unknown, true), internal},
         1},
        {"no candidates: the first", {usb, sine}, 0},
        {"never a routing device", {aggregate, plug, sine}, 2},
        {"only routing devices", {aggregate, plug}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(preferredMicrophone(c.devices), c.expected);
    }
}

TEST(AudioDeviceRulesTest, RecognisedAndFilteredDevices)
{
    EXPECT_TRUE(isRecognizedCaptureDevice(dev("alsa_input.pci", kTransportBuiltIn)));
    EXPECT_TRUE(isRecognizedCaptureDevice(dev("bluez_input.AA", kTransportBluetooth)));
    EXPECT_TRUE(isRecognizedCaptureDevice(dev("x:AppleUSBAudioEngine:y")));
    EXPECT_TRUE(isRecognizedCaptureDevice(dev("AA:input")));
    EXPECT_FALSE(isRecognizedCaptureDevice(dev("vd_test_microphone", kTransportVirtual)));

    EXPECT_TRUE(isRecognizedEntry(dev("BuiltInMicrophoneDevice"), true));
    EXPECT_TRUE(
        isRecognizedEntry(dev("BuiltInMicrophoneDevice"), false)); // equal, not contained, for outputs
    EXPECT_FALSE(isRecognizedEntry(dev("x-BuiltInMicrophoneDevice"), false));
    EXPECT_TRUE(isRecognizedEntry(dev("a:b:c:d:e:f-screen"), false));
    EXPECT_FALSE(isRecognizedEntry(dev("a:b:c:d:e:f-screen"), true));
    EXPECT_FALSE(isRecognizedEntry(dev("vd_test_speakers", kTransportVirtual), false));

    EXPECT_EQ(filterWords().size(), 22);
    for (const char* uid :
         {"VidlarkAudioDevice_UID", "~:Vidlark_Aggregate:0", "Some Virtual Cable", "alsa_output.loopback",
          "~:AMS2_StackedOutput:0", "zoomaudio", "BlackHole2ch_UID"})
        EXPECT_TRUE(isFiltered(QString::fromLatin1(uid))) << uid;
    for (const char* uid :
         {"vd_test_speakers", "alsa_output.pci-0000_00_1f.3.analog-stereo", "virtual lower-case"})
        EXPECT_FALSE(isFiltered(QString::fromLatin1(uid))) << uid;
}

} // namespace app
