#pragma once

#include "platform/foundation/Error.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace app {

// Gives a finished screen recording its final form and name. A movie with a
// separate sound file (window capture) is combined with it by AVCombiner
// (the picture's own sound kept); the result is named "Vidlark " followed by
// the time the recording ended ("yyyy-MM-dd_HHmmss") and its extension, in
// the folder it was recorded into, with a number added when that name is
// taken. After a successful combine the two recorded parts go, as the
// combined file holds them; when the combine fails, the movie and the sound
// file each take the final name with their own extension and the partial
// result goes. A file that cannot be renamed keeps its name.
//
// Stateless; deliver() from the main thread, its completion on the main queue.
class RecordingDelivery
{
public:
    // The final movie (or the file standing in for it) and the combine's
    // error, when there was one.
    using Complention =
        std::function<void(const QString& finalPath, const std::optional<platform::Error>& error)>;

    // "Vidlark 2021-03-04_091502" for a recording that ended then (local time).
    static QString finalName(const QDateTime& endedAt);

    // `soundPath` empty or naming no file: the movie alone is renamed.
    static void deliver(const QString& moviePath, const QString& soundPath, const QDateTime& endedAt,
                        Complention complention);
};

} // namespace app
