#pragma once

class QCoreApplication;

namespace platform {

// Turns SIGTERM and SIGINT into the end of the main event loop
// (QCoreApplication::exit), so that termination runs the same steps as the
// Quit command (aboutToQuit). Unlike quit(), it does not first ask the
// windows to close: the system's request is not one a window may refuse.
// Call once, after the application object exists.
void quitOnTerminationSignals(QCoreApplication& app);

} // namespace platform
