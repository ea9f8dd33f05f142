#pragma once

#include "app/library/RecordFileWindow.h"
#include "platform/foundation/Dispatch.h"
#include "support/QtApp.h"

#include <memory>

namespace app {

// Waits until the recordings list's busy flags have run out: play, edit and
// show-in-folder each refuse a second request for a second, which the main
// queue then ends. A main-queue delay a little longer, started after them,
// ends after them however late the test program gets to run.
inline bool waitUntilRecordListIsNotBusy()
{
    const auto passed = std::make_shared<bool>(false);
    platform::Dispatch::main()->after(RecordFileWindow::kBusySeconds + 0.1, [passed] { *passed = true; });
    return vdtest::waitUntil([&] { return *passed; }, 10000);
}

} // namespace app
