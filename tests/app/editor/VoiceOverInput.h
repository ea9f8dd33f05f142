#pragma once

#include "app/editor/panels/RecordEditView.h"

#include "support/QtApp.h"
#include "support/TestDevices.h"

#include <QAbstractButton>

#include <algorithm>

namespace vdtest {

// Chooses the test desktop's microphone (a 440 Hz sine source) in the
// voice-over panel, as a user picks an input in its menu: what a case
// records does not hang on which input is the desktop's default. True once
// the panel's session on it runs.
inline bool chooseTestMicrophone(app::RecordEditView& panel)
{
    const QList<app::AudioCaptureDevice>& inputs = panel.audioDevices();
    const auto microphone =
        std::find_if(inputs.begin(), inputs.end(), [](const app::AudioCaptureDevice& input) {
            return input.sourceName == testMicrophone();
        });
    if (microphone == inputs.end())
        return false;
    panel.setAudioDevice(*microphone);
    // The session's answer reaches the panel's controls on the main queue.
    return waitForMainQueue() && waitUntil([&panel] { return panel.recordBtn()->isEnabled(); }) &&
           panel.audioDevice() && panel.audioDevice()->sourceName == testMicrophone();
}

} // namespace vdtest
