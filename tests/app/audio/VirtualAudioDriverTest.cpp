#include "app/audio/VirtualAudioDriver.h"
#include "app/audio/AudioCaptureDevice.h"

#include "support/QtApp.h"
#include "support/SoundServerFixture.h"

#include <atomic>

namespace app {

using namespace AudioRoutingDevices;

using VirtualAudioDriverTest = vdtest::SoundServerTest;

TEST_F(VirtualAudioDriverTest, InstallingMakesTheDeviceTheRecorderWindowsRecognise)
{
    std::atomic<int> calls{0};
    std::atomic<int> dropped{0};
    VirtualAudioDriver::install([&] { ++calls; });
    // A second request while the first waits for its first check is dropped.
    VirtualAudioDriver::install([&] { ++dropped; });
    ASSERT_TRUE(vdtest::waitUntil([&] { return calls > 0; }, 5000));
    EXPECT_FALSE(VirtualAudioDriver::isInstalling());
    vdtest::spin(100); // nothing marks a call that does not come
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(dropped, 0);

    const auto sink = server().device(false, kVirtualDeviceUID);
    ASSERT_TRUE(sink.has_value());
    EXPECT_EQ(sink->sampleRate, 44100u);
    EXPECT_EQ(sink->description, kVirtualDeviceName);
    const auto capture = AudioCaptureDevice::deviceWithUniqueID(kVirtualDeviceUID);
    ASSERT_TRUE(capture.has_value());
    EXPECT_TRUE(kVirtualDeviceNames.contains(capture->localizedName));
    EXPECT_EQ(capture->sourceName, kVirtualDeviceUID + QStringLiteral(".monitor"));
    EXPECT_TRUE(capture->isFiltered()) << "the program's own device is never reported";

    // Installing again finds it at once and makes no second one.
    std::atomic<int> again{0};
    VirtualAudioDriver::install([&] { ++again; });
    ASSERT_TRUE(vdtest::waitUntil([&] { return again > 0; }, 10000));
    EXPECT_EQ(modulesFor(QStringLiteral("module-null-sink"), kVirtualDeviceUID), 1);
}

} // namespace app
