#pragma once

#include "inkpane/InkpaneExport.h"

#include <functional>

namespace inkpane {

// Runs `block` on the drawing queue, a serial worker thread named
// "com.corvantis.drawview" that the first call starts, and returns once it
// has run. Called from a block that already runs on that queue, it runs the
// inner block at once, so nested calls cannot deadlock. Thread-safe. The
// drawing view never calls it; it is there for hosts that share GL work.
INKPANE_EXPORT void runSyncInDrawViewQueue(const std::function<void()>& block);

} // namespace inkpane
