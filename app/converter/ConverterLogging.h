#pragma once

#include <QLoggingCategory>

namespace app {

// The converter's jobs and queue.
Q_DECLARE_LOGGING_CATEGORY(lcConverter)

} // namespace app
