#pragma once

#include "support/PlayerChecks.h"
#include "support/QtApp.h"
#include "support/ToneAnalysis.h"

#include <functional>

namespace vdtest {

// Waits until the test speakers, heard a tenth of a second at a time, sound
// at a level (the RMS of their first channel) that `wanted` accepts: a
// change a player makes reaches them a moment later, and later still on a
// loaded machine.
inline bool waitForSpeakersLevel(const std::function<bool(double)>& wanted, int timeoutMs = 10000)
{
    return waitUntil([&] { return wanted(ToneAnalysis::rms(SpeakersMonitor::listen(0.1), 1)); }, timeoutMs);
}

} // namespace vdtest
