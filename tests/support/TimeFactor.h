#pragma once

namespace vdtest {

// How many times longer the program's work takes in this build than in the
// optimised one (an unoptimised build, the sanitizers' among them, is slower
// by VD_TEST_TIME_SCALE of cmake/VdModule.cmake): a check of how long
// something took allows that much more, as the waits of QtApp.h do.
int timeFactor();

} // namespace vdtest
