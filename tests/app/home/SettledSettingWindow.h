#pragma once

#include "app/home/GeneralSettingWindow.h"
#include "platform/foundation/Dispatch.h"

#include "support/QtApp.h"

#include <memory>

namespace app {

// The one preferences window, once the return to its first page that it
// makes 0.1 s after it is made has come: a page set before that would be
// turned back under the test. A main-queue delay twice as long, started
// after the window was made, ends after that return however late the test
// program gets to run; null when even that does not come.
inline GeneralSettingWindow* settledSettingWindow()
{
    GeneralSettingWindow* window = GeneralSettingWindow::window();
    const auto passed = std::make_shared<bool>(false);
    platform::Dispatch::main()->after(0.2, [passed] { *passed = true; });
    return vdtest::waitUntil([&] { return *passed; }, 10000) ? window : nullptr;
}

} // namespace app
