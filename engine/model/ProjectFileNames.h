#pragma once

#include <QString>

namespace engine {

// Names of files inside a project folder that come from stored records
// ("parameterFileName", "coverImageName", copied media, a project's own
// name). A stored record is outside input: a name is used only when it is a
// plain name that stays inside the folder, so a damaged or hostile record can
// neither read nor write files elsewhere. Thread-safe.

// True for a non-empty name without "/", "\" or NUL that is not "." or "..".
bool isPlainFileName(const QString& name);

} // namespace engine
