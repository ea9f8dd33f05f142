#pragma once

#include <QString>

namespace platform {

// The user-visible text for `english`, which is also its translation key.
// Without a translation for the user's language the program's own English
// text is shown: the key itself, unless the key is a label rather than a
// text ("Access Guide Allow"), which the resources' "strings/en.json" spells
// out. Thread-safe.
QString localized(const char* english);
QString localized(const QString& english);

} // namespace platform
