#pragma once

#include <QLoggingCategory>

namespace app {

// The program's shared helpers and models.
Q_DECLARE_LOGGING_CATEGORY(lcBase)

} // namespace app
