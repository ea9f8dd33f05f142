#pragma once

namespace platform {

// In a build with AddressSanitizer, looks for leaks now, in place of the
// look at exit, and ends the process when it finds one; elsewhere does
// nothing. Called as main() ends, before the application object goes: the
// OpenGL driver that the application unloads as it closes its display keeps
// what it allocated in its own globals, which would read as leaks once the
// driver is gone.
void checkForLeaksWhileLibrariesAreLoaded();

} // namespace platform
