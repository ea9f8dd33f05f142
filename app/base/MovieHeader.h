#pragma once

#include <QString>

#include <optional>

namespace app {

// The movie header ("mvhd") of an MP4 or QuickTime file: the movie's time
// scale and its duration in that scale, read straight from the file. FFmpeg
// replaces a time scale of 0 by 1 when it reads such a file, which would turn
// an unreadable duration into a huge one; reading the header ourselves keeps
// the stored values.
//
// The reader walks the top-level boxes to "moov" and its children to "mvhd",
// checking every size against its container, and gives up after a bounded
// number of boxes. Stateless and thread-safe.
struct MovieHeader
{
    quint32 timeScale = 0; // units per second
    quint64 duration = 0;  // in units of timeScale

    // The header of the file at `path`; none when the file is not an MP4 or
    // QuickTime file or its header is damaged.
    static std::optional<MovieHeader> read(const QString& path);

    // Whole seconds (truncated); 0 when the time scale is 0.
    qint64 wholeSeconds() const;
};

} // namespace app
