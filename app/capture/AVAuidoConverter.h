#pragma once

#include "platform/foundation/Error.h"

#include <QString>

#include <functional>
#include <optional>

namespace app {

// Converts the first sound track of a media file into a sound file whose kind
// follows the target's extension (case ignored): "m4a" AAC, "mp3" MP3, "wav"
// and "caf" 16-bit PCM, each 2 channels at 44100 Hz; "amr" AMR narrow-band
// (8 kHz mono, all that codec knows); any other extension an M4A file.
//
// The copy or conversion runs on the caller's thread and is made whole beside
// the target before it takes the target's place, so a failed one never leaves
// a broken file (nor removes a good one) at the target path. Stateless and
// thread-safe.
class AVAuidoConverter
{
public:
    using Complention =
        std::function<void(const QString& targetPath, const std::optional<platform::Error>& error)>;

    // Calls `complention` once: when both extensions are the same the file is
    // copied and the call comes at once on the caller's thread; otherwise the
    // sound is converted and the call comes on the main queue. Failures (no
    // sound track, unreadable source, unwritable target, failed copy) come
    // as errors.
    static void convertAudio(const QString& sourcePath, const QString& targetPath, Complention complention);
};

} // namespace app
