#pragma once

#include "app/capture/XRAccessableTool.h"
#include "app/home/ViewController.h"
#include "app/recorders/VSAccessableGuideModel.h"
#include "platform/foundation/UserDefaults.h"

namespace vdtest {

// Stores the answers a user has given the home's first prompts (screen
// recording allowed, the sound settings page seen, the sound driver alert
// answered), so that none of them comes up over the windows a test drives.
inline void answerHomePrompts()
{
    platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setInteger(app::XRAccessableTool::Authorized, app::XRAccessableTool::kScreenStatusKey);
    defaults.setBool(true, app::kAudioSettingPageShowFlagKey);
    defaults.setInteger(1, app::ViewController::kSoundGuideAlertKey);
}

} // namespace vdtest
