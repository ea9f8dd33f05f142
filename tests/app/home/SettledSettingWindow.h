#pragma once

#include "app/home/GeneralSettingWindow.h"

#include "support/QtApp.h"

namespace app {

// The one preferences window, once the return to its first page that it
// makes 0.1 s after it is made has come: a page set before that would be
// turned back under the test. A main-queue delay twice as long, started
// after the window was made, ends after that return however late the test
// program gets to run; null when even that does not come.
inline GeneralSettingWindow* settledSettingWindow()
{
    GeneralSettingWindow* window = GeneralSettingWindow::window();
    return vdtest::waitForMainQueueDelay(0.2) ? window : nullptr;
}

} // namespace app
