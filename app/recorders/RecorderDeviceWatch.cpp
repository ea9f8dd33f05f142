#include "app/recorders/RecorderDeviceWatch.h"

#include "platform/foundation/Dispatch.h"
#include "platform/media/CaptureDevice.h"

namespace app {

RecorderDeviceWatch::RecorderDeviceWatch(Changed changed)
{
    // Both sources report from their own threads.
    auto onMain = [changed = std::move(changed)](bool connected) {
        platform::Dispatch::async([changed, connected] { changed(connected); });
    };
    platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
    m_connected = center.addObserverForName(platform::media::kCaptureDeviceWasConnectedNotification, nullptr,
                                            [onMain](const platform::Notification&) { onMain(true); });
    m_disconnected = center.addObserverForName(platform::media::kCaptureDeviceWasDisconnectedNotification,
                                               nullptr, [onMain](const platform::Notification&) { onMain(false); });
    m_soundInputs = platform::audio::SoundServer::shared().addChangeObserver(
        [onMain](const platform::audio::DeviceChange& change) {
            if (change.isInput && change.kind == platform::audio::DeviceChange::Kind::Added)
                onMain(true);
            else if (change.isInput && change.kind == platform::audio::DeviceChange::Kind::Removed)
                onMain(false);
        });
}

} // namespace app
