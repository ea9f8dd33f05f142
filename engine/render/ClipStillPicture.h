#pragma once

#include "engine/model/QVSource.h"
#include "engine/render/QVFilterManager.h"

#include <optional>

namespace engine {

// The still picture of a clip at `clipTime` (seconds from its start), as its
// player would show it there: a picture clip's image; a video clip's frame
// read from its file at the file time its trim, speeds and playing backwards
// give that clip time. A hidden clip shows no picture (an empty content).
// None for other kinds and for a file that gives no picture (missing,
// unreadable). Reads the file on the caller's thread.
std::optional<QVFilterManager::Content> clipStillPicture(const QVSourcePtr& clip, double clipTime);

} // namespace engine
