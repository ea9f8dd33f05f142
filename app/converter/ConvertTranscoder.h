#pragma once

#include "platform/foundation/Error.h"

#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace app {

// What a conversion job asks of the transcoder of its source: the probe of
// its encoding information and one conversion with progress and cancel. The
// engine's converter (QVConvert) is the one in use; tests put a scripted one
// in its place through ConvertTask::setTranscoderFactory.
//
// Held by shared_ptr by its job; main thread only. Every answer and report
// arrives later on the main queue, never within the call that asks for it.
class ConvertTranscoder
{
public:
    using EncodeInfoHandler = std::function<void(const QVariantMap& info)>;
    // A fraction up to 1.0 and the estimated seconds still to go.
    using ProgressHandler = std::function<void(float progress, float remainingSeconds)>;
    using CompletionHandler = std::function<void(bool success, const std::optional<platform::Error>& error)>;

    // What one conversion makes (the transcoder's argument list).
    struct Output
    {
        QString outputPath;
        QString videoCodec;
        QSizeF outputSize;
        float frameRate = 0;
        // Kbps.
        std::int64_t videoBitRate = 0;
        QString audioCodec;
        std::int64_t sampleRate = 0;
        // The channel layout name ("Stereo").
        QString channel;
        // Kbps.
        std::int64_t audioBitRate = 0;
    };

    virtual ~ConvertTranscoder() = default;

    // The source's encoding information under the engine's "EncodeInfo..."
    // keys, probed in the background.
    virtual void fetchInputSourceEncodeInfo(EncodeInfoHandler handler) = 0;
    // Seconds of the source to convert; 0 for all of it.
    virtual void setMaxConvertTime(float seconds) = 0;
    // The longest run of frames between key frames.
    virtual float keyFrameInterval() const = 0;
    virtual void setKeyFrameInterval(float frames) = 0;
    // Starts the conversion; `completion` is told once. A conversion never
    // touches the file at the output path until it has finished well.
    virtual void convertFileWithOutputPath(const Output& output, ProgressHandler progress,
                                           CompletionHandler completion) = 0;
    // The hidden file beside the output that the running conversion writes,
    // which takes the output's place once finished; empty when none runs.
    virtual QString writingPath() const = 0;
    // Stops the conversion, which then completes as failed and leaves
    // nothing of itself behind.
    virtual void cancel() = 0;
};

// Makes the transcoder for a source; sets `error` (when given) to why the
// source cannot be read, and then gives null.
using ConvertTranscoderFactory = std::function<std::shared_ptr<ConvertTranscoder>(
    const QString& path, std::optional<platform::Error>* error)>;

// The factory of the engine's converter.
ConvertTranscoderFactory engineTranscoderFactory();

} // namespace app
