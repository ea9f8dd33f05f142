#pragma once

#include "platform/audio/SoundServer.h"
#include "platform/foundation/NotificationCenter.h"

#include <functional>

namespace app {

// Tells a recorder window that a capture device or a sound input came or
// went. Cameras and muxed devices are announced by the capture layer, sound
// inputs by the sound server; either way `changed` hears it on the main
// queue, with true for an arrival. The watch ends when it is destroyed;
// `changed` should hold its window weakly, since a call may already be
// queued then. Made and destroyed on the main thread.
class RecorderDeviceWatch
{
public:
    using Changed = std::function<void(bool connected)>;

    explicit RecorderDeviceWatch(Changed changed);
    RecorderDeviceWatch(const RecorderDeviceWatch&) = delete;
    RecorderDeviceWatch& operator=(const RecorderDeviceWatch&) = delete;

private:
    platform::ObserverToken m_connected;
    platform::ObserverToken m_disconnected;
    platform::audio::ChangeSubscription m_soundInputs;
};

} // namespace app
