#pragma once

namespace platform {

// The desktop's settings pages for the permissions a recording needs.
enum class PrivacyPane { Microphone, Camera, ScreenCapture };

// Opens the desktop's settings at the page for `pane`, or its nearest page
// (the desktop's privacy or sound settings). Returns false when no settings
// program of a known desktop is installed. Main thread only.
bool openPrivacySettings(PrivacyPane pane);

} // namespace platform
