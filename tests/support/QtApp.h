#pragma once

#include <functional>

namespace vdtest {

// Every test program runs inside one QApplication, made by the shared main():
// on the X display when there is one, else on Qt's offscreen platform.
//
// The waits' time limits are those of the optimised build: a slower build
// (Debug, the sanitizers') stretches them by its time factor, as it does
// CTest's (VD_TEST_TIME_SCALE in cmake/VdModule.cmake).
//
// Spins the event loop until `done` answers true or `timeoutMs` passes; returns
// the last answer of `done`.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 5000);

// Spins the event loop until the work queued on the main dispatch queue
// before the call has run (the queue runs its work in order); false when
// that takes longer than `timeoutMs`.
bool waitForMainQueue(int timeoutMs = 5000);

// Spins the event loop until a delay of `seconds` started now on the main
// dispatch queue has run; false when that takes longer than `timeoutMs`.
// For the program's own delays, which leave nothing to wait for: one of at
// least their length, started after them, ends after them however late the
// test program gets to run.
bool waitForMainQueueDelay(double seconds, int timeoutMs = 10000);

// Spins the event loop for `ms` milliseconds, in every build. Only for
// giving something that must not happen the chance to happen: wait for what
// must happen with waitUntil.
void spin(int ms);

// True when the tests run on a real X display (GL, capture and hot-key tests
// need one).
bool hasDisplay();

} // namespace vdtest
