#pragma once

#include <QLoggingCategory>

namespace app {

// The editor panels' own lines: saves and failures of what they write.
Q_DECLARE_LOGGING_CATEGORY(lcPanels)

} // namespace app
