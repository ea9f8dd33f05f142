#pragma once

#include "platform/foundation/Error.h"

#include <QString>

#include <optional>

namespace platform::media {

// Turns the fragmented MPEG-4 family movie at `path` (a MovieWriter's while
// it records, or what one left behind when it was stopped short) into a
// regular movie in place: one index, placed before the media data, so that
// players show its length and start at once. A fragment that was cut off is
// left out. The new file is written beside the old one by copying the
// tracks, and takes its place only once complete; a movie that is regular
// already is left as it is.
//
// Returns the error, with the file untouched, when the file is no movie of
// this family, holds no index or no complete fragment, or cannot be copied. Thread-safe; blocks for
// a pass over the file.
[[nodiscard]] std::optional<Error> finishFragmentedMovie(const QString& path);

} // namespace platform::media
