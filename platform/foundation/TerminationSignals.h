#pragma once

class QCoreApplication;

namespace platform {

// Turns SIGTERM and SIGINT into a regular QCoreApplication::quit() on the
// main thread, so that termination runs the same steps as the Quit command.
// Call once, after the application object exists.
void quitOnTerminationSignals(QCoreApplication& app);

} // namespace platform
