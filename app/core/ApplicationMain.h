#pragma once

class QApplication;

namespace app {

// Runs the program inside the application object `app` (which main() makes,
// a ReportExceptionApplication): reads the command line (see
// platform::ServiceRequest), hands it to an instance that already runs, or
// else becomes the one instance, launches the application delegate inside
// the event loop, serves the command line's request once launched, and runs
// the loop until the program quits; the delegate's termination step runs as
// the loop ends. Returns the exit status. Main thread only, once.
int runApplication(QApplication& app);

} // namespace app
