#pragma once

namespace vdtest {

// Enters the private desktop that CTest handed this test program, if any:
// scripts/test starts one desktop per parallel test (an X display with a
// window manager, session and system D-Bus buses, a PulseAudio server) and
// writes the environment that reaches each to
// "$VD_TEST_DESKTOPS_DIR/<id>/environment", one NAME=value a line. A program
// that CTest gave the resource "desktops" (CTEST_RESOURCE_GROUP_<n> and
// CTEST_RESOURCE_GROUP_<n>_DESKTOPS="id:<id>,slots:1") takes that
// environment, which its child processes then inherit; a program run any
// other way keeps the one it was given.
// Must run before the QApplication and before any thread starts. Ends the
// program with a message when the desktop it was given cannot be found.
void enterTestDesktop();

} // namespace vdtest
