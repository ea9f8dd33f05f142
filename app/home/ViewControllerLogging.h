#pragma once

#include <QLoggingCategory>

namespace app {

// The home controller's log, shared by its source files.
Q_DECLARE_LOGGING_CATEGORY(lcViewController)

} // namespace app
