#pragma once

#include "platform/foundation/Error.h"
#include "platform/media/FFmpegHandles.h"
#include "platform/media/MediaAsset.h"
#include "platform/media/MediaTags.h"

#include <QString>

#include <memory>

namespace platform::media {

// What a media file holds and its tags, as one open of the file reads them.
struct ProbedMedia
{
    MediaAsset asset;
    MediaTags tags;
};

// The look at a media file that opening it takes, remembered. A long
// recording's index takes a noticeable time to read, and opening a file in
// the program looks at it from several places (its length and size, the
// player items of the clip and of its copy in the project, the player that
// then plays it): they all ask here, so the file is read once.
//
// A file is known by its path and by what the file system says of it (device,
// file number, size and modification time): a file changed or replaced since
// is read again. Only files read successfully are remembered, the last few.
//
// The input a reading opened is offered, once, to the player that opens the
// same unchanged file next (takeOpenedInput), so that the player does not
// read the index again. It is held only until the main thread's event loop
// turns, so the file stays open no longer than the work that opened it.
//
// Thread-safe: files are read outside the lock, so a long read blocks no
// other caller.
class MediaProbe
{
public:
    MediaProbe() = delete;

    // The file's facts and tags; null when the file cannot be read. Errors
    // carry the domain "MediaAsset", as MediaAsset::open's do.
    static std::shared_ptr<const ProbedMedia> probe(const QString& path, Error* error = nullptr);

    // The input that the latest reading of `path` opened, stream information
    // read, nothing else read from it yet; null when it was taken, let go, or
    // the file changed since. The caller owns it from then on.
    static InputFormatPtr takeOpenedInput(const QString& path);
};

} // namespace platform::media
