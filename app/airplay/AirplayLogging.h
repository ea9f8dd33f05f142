#pragma once

#include <QLoggingCategory>

namespace app {

// The AirPlay receiver's log, shared by its source files.
Q_DECLARE_LOGGING_CATEGORY(lcAirplay)

} // namespace app
