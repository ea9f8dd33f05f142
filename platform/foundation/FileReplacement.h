#pragma once

#include "platform/foundation/Error.h"

#include <QString>

#include <optional>

namespace platform {

inline const QString kFileReplacementErrorDomain = QStringLiteral("FileReplacement");

// Moves the regular file `replacement` into the place of `target`, replacing
// what `target` held. Readers of `target` see the old file or the new one,
// never a mixture and never no file: within one file system this is a single
// rename; across file systems the replacement is copied into a temporary file
// beside `target`, flushed to disk, renamed over `target`, and only then
// removed from its old place (it is a move either way). The result keeps the
// replacement's permission bits and times, as a rename would.
//
// On failure nothing of `target` has changed, the replacement is where it
// was, no temporary copy is left behind, and the error (code: the errno
// value) names the step that failed with the system's reason. A replacement
// that cannot be removed after a completed copy is logged, not failed: the
// target is in place by then.
//
// Thread-safe; blocks for the copy across file systems.
[[nodiscard]] std::optional<Error> replaceFile(const QString& replacement, const QString& target);

} // namespace platform
