#pragma once

#include <functional>

namespace app {

// Before a recording that may take the computer's sound: the virtual audio
// device is made on the sound server when it is missing. Making it installs
// nothing, so nobody is asked; only when the server refuses does the driver
// alert appear, naming the module it refused. Its Fix Now tries again and
// then goes on with the recording the user asked for, whatever the server
// answered (without the device the recording has no computer sound); every
// answer is remembered, and an alert answered once is not shown again on
// the way into a recording. The alert appears only once the launch allows
// it (SystemAlertWindow::canPopWindow). Main thread only.
class VirtualAudioCheck
{
public:
    // Whether an alert answered before is shown again: not on the way into a
    // recording, but when the user picks the computer's sound explicitly.
    enum class Prompt { UnlessAnswered, Always };

    // True when the recording may go on now. False when the alert took
    // over: `proceed` then runs after its Fix Now, and never after Cancel.
    static bool ensure(std::function<void()> proceed, Prompt prompt = Prompt::UnlessAnswered);

    // What makes the device: VirtualAudioDriver::createDevice unless a test
    // stands in a server that refuses (null puts the real one back).
    using DeviceMaker = bool (*)();
    static void setDeviceMaker(DeviceMaker maker);
};

} // namespace app
