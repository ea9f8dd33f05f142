#pragma once

#include "platform/foundation/Error.h"
#include "platform/media/CaptureDevice.h"
#include "platform/media/MovieWriter.h"

#include <QList>
#include <QString>

#include <atomic>

namespace platform::media {

// Copies tracks of existing files into a new file without re-encoding (the
// pass-through of combining a picture with a separate sound file, a movie
// copied whole into another layout). Tracks taken from one file are read
// through one demuxer. Packets a file holds only in part (it was cut off
// while being written) are left out. Stateless; every call is independent
// and thread-safe.
class Remuxer
{
public:
    struct Track
    {
        QString path;
        MediaType mediaType = MediaType::Video; // the file's first track of this type
        int streamIndex = -1; // instead, the track with this index in the file (of mediaType)
    };

    struct Options
    {
        double maxDuration = 0; // seconds; 0: no cut
        // Copies the times as they are, so that the tracks of one file stay
        // in step as the file had them; otherwise every track starts at 0.
        bool keepTimes = false;
        // Puts the index before the media data, so that players start without
        // reading the whole file; this costs a second pass over the output.
        bool fastStart = false;
    };

    // Writes `tracks` in order into `output`. A track its file does not have
    // is an error; on any error no output is left. `progress` (optional)
    // follows the fraction written, 0 to 1.
    static bool remux(const QList<Track>& tracks, const QString& output, ContainerType type,
                      const Options& options, Error* error = nullptr, std::atomic<float>* progress = nullptr);
    // Every track starting at 0, cut at `maxDuration` seconds (0: no cut).
    static bool remux(const QList<Track>& tracks, const QString& output, ContainerType type,
                      double maxDuration, Error* error = nullptr, std::atomic<float>* progress = nullptr);
};

} // namespace platform::media
