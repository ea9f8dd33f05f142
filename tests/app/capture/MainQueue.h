#pragma once

#include "platform/foundation/Dispatch.h"

#include "support/QtApp.h"

namespace vdtest {

// Runs what is already queued on the main queue: a callback the recorder
// posted before this call has been delivered when it returns true.
inline bool drainMainQueue()
{
    bool reached = false;
    platform::Dispatch::main()->async([&reached] { reached = true; });
    return waitUntil([&reached] { return reached; });
}

} // namespace vdtest
