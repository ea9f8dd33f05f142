#pragma once

#include <QString>

namespace platform {

// The user-visible text for `english`, which is also its translation key; a
// missing translation shows the English text itself.
QString localized(const char* english);
QString localized(const QString& english);

} // namespace platform
