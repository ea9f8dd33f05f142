#pragma once

#include "platform/foundation/Error.h"
#include "platform/media/MovieWriter.h"

#include <QSizeF>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace app {

// Turns the separate files of a recording into one movie, re-encodes a
// recording smaller, and extracts the sound of a movie. Combining copies the
// tracks (no re-encoding) into "<video>-final.<ext>" beside the video, in the
// container its extension names; a file of that name that already exists is
// never replaced: the next free name is taken. Work runs on a global queue;
// completions and progress come on the main queue, except where noted.
// An instance carries one combine at a time and keeps itself alive until it
// has reported; the class operations share no state.
class AVCombiner : public std::enable_shared_from_this<AVCombiner>
{
public:
    using Complention =
        std::function<void(const QString& outputPath, const std::optional<platform::Error>& error)>;
    using Progress = std::function<void(float fraction)>;

    static inline const QString kPresetPassthrough = QStringLiteral("AVAssetExportPresetPassthrough");
    static inline const QString kPresetAppleM4A = QStringLiteral("AVAssetExportPresetAppleM4A");

    static std::shared_ptr<AVCombiner> create();

    // Instance form: true when a combine started and the completion will
    // report it; false when there was no file at the audio path, in which case
    // the video is copied to the output name and the completion reports that
    // copy. `needClipAudio` is accepted for callers' sake: the sound is always
    // cut to the picture's length. Only the pass-through preset exists.
    bool combineWithVideoPath(const QString& videoPath, const QString& audioPath, bool needClipAudio,
                              const QString& preset, Progress progress, Complention complention);
    // Class form: the same without a combiner object.
    static bool combinerWithVideoPath(const QString& videoPath, const QString& audioPath, bool needClipAudio,
                                      const QString& preset, Progress progress, Complention complention);

    // Level 0 copies (or combines with the audio file); 1 re-encodes with
    // HEVC at 0.05 bits per pixel per frame, any other level at 0.02. The
    // completion always receives `toPath`. A source without a picture track
    // reports an error. The result is made whole beside `toPath` before it
    // takes the place of a file there: after a failure that file is as it was.
    static bool compressVideoPath(const QString& videoPath, const QString& audioPath, const QString& toPath,
                                  QSizeF videoSize, float fps, unsigned compress, Progress progress,
                                  Complention complention);
    // Bits per second of the re-encoding.
    static qint64 compressionBitRate(QSizeF size, float fps, unsigned compress);

    // The first sound track into an M4A file at `audioPath` (or
    // "<video>-final.m4a"), which replaces a file there only once it is
    // complete; false, without a completion, when there is no file at the
    // video path.
    bool separateAudioFromVideo(const QString& videoPath, const QString& audioPath, Complention complention);
    static bool separateAudioFromVideoWithCombiner(const QString& videoPath, const QString& audioPath,
                                                   Complention complention);

    static platform::media::ContainerType fileTypeForPathExtention(const QString& extention);
    // "<video without extension>-final.<extension>", or the next free name.
    static QString finalPathForPath(const QString& videoPath, const QString& extention = QString());

    Complention complention() const { return m_complention; }
    bool isBusy() const { return m_busy; }

private:
    AVCombiner() = default;

    Complention m_complention;
    bool m_busy = false;
};

} // namespace app
