#include "app/audio/VirtualAudioDriver.h"

#include "app/audio/AudioCaptureDevice.h"
#include "app/audio/AudioRoutingDevices.h"
#include "platform/audio/CompositeDevices.h"
#include "platform/audio/SoundServer.h"
#include "platform/foundation/Dispatch.h"

#include <atomic>
#include <memory>

namespace app {

using platform::Dispatch;

namespace {

std::atomic<bool> installing{false};
constexpr int kMaxRetries = 31;

// The device's input side as a capture device, asked of the server itself
// (the routing centre's lists follow a moment later).
bool devicePresent()
{
    return AudioCaptureDevice::deviceWithUniqueID(AudioRoutingDevices::kVirtualDeviceUID).has_value();
}

// Checks again one second later until the device shows or the retries are spent.
void pollForDevice(std::shared_ptr<std::function<void()>> block, int retries)
{
    if (devicePresent() || retries >= kMaxRetries) {
        if (*block)
            (*block)();
        return;
    }
    Dispatch::after(1.0, [block, retries] { pollForDevice(block, retries + 1); });
}

} // namespace

bool VirtualAudioDriver::createDevice()
{
    using namespace AudioRoutingDevices;
    if (platform::audio::SoundServer::shared().device(false, kVirtualDeviceUID))
        return true;
    return platform::audio::CompositeDevices::createNullSink(kVirtualDeviceUID, kVirtualDeviceName,
                                                             kSampleRate);
}

bool VirtualAudioDriver::isInstalling()
{
    return installing;
}

void VirtualAudioDriver::install(std::function<void()> block)
{
    if (installing.exchange(true))
        return;
    Dispatch::global()->async([block = std::make_shared<std::function<void()>>(std::move(block))] {
        createDevice();
        const bool present = devicePresent();
        installing = false;
        if (present) {
            if (*block)
                (*block)();
            return;
        }
        Dispatch::after(1.0, [block] { pollForDevice(block, 1); });
    });
}

} // namespace app
