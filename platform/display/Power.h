#pragma once

#include <QString>

namespace platform {

// Keeps the display from sleeping or blanking while a recording runs.
//
// An assertion is taken from the desktop's screen saver service
// (org.freedesktop.ScreenSaver Inhibit over the session D-Bus), or, where no
// such service answers, by suspending the X server's own screen saver (the
// MIT-SCREEN-SAVER extension). Either hold ends with releaseAssertion() or
// with the process.
//
// Main thread only.
class Power
{
public:
    // An assertion; 0 is none.
    using AssertionID = quint32;

    // Takes an assertion named by `reason`; 0 when neither the service nor
    // the X extension is available. Each call takes a hold of its own, which
    // its own release ends.
    static AssertionID preventDisplaySleep(const QString& reason);
    // Ends a hold; 0 and ids already released are ignored.
    static void releaseAssertion(AssertionID id);
    // The holds now open in this process.
    static int heldAssertionCount();
};

} // namespace platform
