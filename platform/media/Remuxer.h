#pragma once

#include "platform/foundation/Error.h"
#include "platform/media/CaptureDevice.h"
#include "platform/media/MovieWriter.h"

#include <QList>
#include <QString>

#include <atomic>

namespace platform::media {

// Copies tracks of existing files into a new file without re-encoding (the
// pass-through of combining a picture with a separate sound file).
// Stateless; every call is independent and thread-safe.
class Remuxer
{
public:
    struct Track
    {
        QString path;
        MediaType mediaType = MediaType::Video; // the file's first track of this type
    };

    // Writes `tracks` in order into `output`, cut at `maxDuration` seconds
    // (0: no cut). A track its file does not have is an error. `progress`
    // (optional) follows the fraction written, 0 to 1.
    static bool remux(const QList<Track>& tracks, const QString& output, ContainerType type,
                      double maxDuration, Error* error = nullptr, std::atomic<float>* progress = nullptr);
};

} // namespace platform::media
