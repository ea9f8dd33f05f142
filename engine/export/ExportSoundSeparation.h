#pragma once

#include "platform/foundation/Error.h"

#include <QString>

#include <functional>
#include <optional>

namespace engine {

// Writes the sound of a media file to a file of its own as 16-bit mono PCM
// at the file's rate, through the transcoder.
class ExportSoundSeparation
{
public:
    using ProgressHandler = std::function<void(float progress, float remainingSeconds)>;
    using CompletedHandler = std::function<void(bool success, const std::optional<platform::Error>& error)>;

    // Runs on the caller's thread; progress and the completion arrive on the
    // main queue, a failure with the transcoder's or reader's text and no
    // file.
    static void separationAudioWithInputPath(const QString& inputPath, const QString& outputPath,
                                             ProgressHandler progress, CompletedHandler complete);
};

} // namespace engine
