#pragma once

namespace app {

// The alert that asks to install the virtual audio device. It may appear only
// once the launch's background work is done (canPopWindow), so that it never
// covers the home window while the program is still starting.
class SystemAlertWindow
{
public:
    // Starts false. Thread-safe: the launch sets it from a worker thread.
    static void setCanPopWindow(bool canPop);
    static bool canPopWindow();
};

} // namespace app
