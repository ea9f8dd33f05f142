#include "app/recorders/VirtualAudioCheck.h"

#include "app/audio/AudioCaptureDevice.h"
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

} // namespace

QString VirtualAudioCheck::refusedMessage(const QString& module)
{
    return platform::localized("The sound server refused to load %1, so the computer's sound\ncannot be "
                               "recorded. Do you want to try again?")
        .arg(module);
}

void VirtualAudioCheck::setDeviceMaker(DeviceMaker maker)
{
    deviceMaker() = maker ? maker : &VirtualAudioDriver::createDevice;
}

bool VirtualAudioCheck::ensure(std::function<void()> proceed, Prompt prompt)
{
    if (deviceMaker()() && !AudioCaptureDevice::devices().isEmpty())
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
        deviceMaker()();
        if (proceed)
            proceed();
    });
    alert->show();
    alert->raise();
    return false;
}

} // namespace app
