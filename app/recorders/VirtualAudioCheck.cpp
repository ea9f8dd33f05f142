#include "app/recorders/VirtualAudioCheck.h"

#include "app/audio/AudioCaptureDevice.h"
#include "app/audio/AutoAudioCenter.h"
#include "app/audio/VirtualAudioDriver.h"
#include "app/recorders/SystemAlertWindow.h"
#include "platform/audio/CompositeDevices.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UserDefaults.h"

namespace app {

namespace {

const QString kSoundGuideAlertKey = QStringLiteral("sound_guide_alert");

VirtualAudioCheck::DeviceMaker& deviceMaker()
{
    static VirtualAudioCheck::DeviceMaker maker = &VirtualAudioDriver::createDevice;
    return maker;
}

// Makes the device unless it is there; true when it is there afterwards.
// A device made now is in the routing centre's lists at once, so that what
// comes next routes through it.
bool makeDevice()
{
    AutoAudioCenter& center = AutoAudioCenter::defaultCenter();
    const bool known = center.hasVidlarkDriver();
    if (!deviceMaker()() || AudioCaptureDevice::devices().isEmpty())
        return false;
    if (!known)
        center.reloadDevices();
    return true;
}

bool alertAnswered()
{
    return platform::UserDefaults::standardUserDefaults().integerForKey(kSoundGuideAlertKey) == 1;
}

void rememberAnswer()
{
    platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setInteger(1, kSoundGuideAlertKey);
    defaults.synchronize();
}

// The alert's message for a refused module.
QString refusedMessage(const QString& module)
{
    return platform::localized("The sound server refused to load %1, so the computer's sound\ncannot be "
                               "recorded. Do you want to try again?")
        .arg(module);
}

} // namespace

void VirtualAudioCheck::setDeviceMaker(DeviceMaker maker)
{
    deviceMaker() = maker ? maker : &VirtualAudioDriver::createDevice;
}

bool VirtualAudioCheck::ensure(std::function<void()> proceed, Prompt prompt)
{
    if (makeDevice())
        return true;
    if (!SystemAlertWindow::canPopWindow() || (prompt == Prompt::UnlessAnswered && alertAnswered()))
        return true;
    SystemAlertWindow* alert = SystemAlertWindow::window();
    if (!alert)
        return true;
    alert->setAlertString(refusedMessage(platform::audio::CompositeDevices::nullSinkModule()));
    alert->setHander([proceed = std::move(proceed)](int code) {
        rememberAnswer();
        if (code != SystemAlertWindow::InstallCode)
            return;
        makeDevice();
        if (proceed)
            proceed();
    });
    alert->show();
    alert->raise();
    return false;
}

} // namespace app
