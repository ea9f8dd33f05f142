#pragma once

#include <QtGlobal>

class QWidget;

namespace app {

// Opens the system's privacy settings for a permission kind of
// XRAccessableTool (microphone, camera, screen recording); when the desktop
// has no settings program for it, the general alert over `host` says what to
// check instead. Main thread only.
void openPrivacySettingsOrAdvise(QWidget* host, quint64 kind);

} // namespace app
