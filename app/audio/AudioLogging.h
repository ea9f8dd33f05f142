#pragma once

#include <QLoggingCategory>

namespace app {

// The program's sound devices and their routing.
Q_DECLARE_LOGGING_CATEGORY(lcAudio)

} // namespace app
