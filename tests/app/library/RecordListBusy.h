#pragma once

#include "app/library/RecordFileWindow.h"
#include "support/QtApp.h"

namespace app {

// Waits until the recordings list's busy flags have run out: play, edit and
// show-in-folder each refuse a second request for a second, which the main
// queue then ends. A main-queue delay a little longer, started after them,
// ends after them however late the test program gets to run.
inline bool waitUntilRecordListIsNotBusy()
{
    return vdtest::waitForMainQueueDelay(RecordFileWindow::kBusySeconds + 0.1);
}

} // namespace app
