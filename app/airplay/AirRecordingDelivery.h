#pragma once

#include "app/airplay/AirSoundSegments.h"
#include "platform/foundation/Error.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace app {

// What an AirPlay recording hands its owner: the movie, a sound file beside
// it when the two could not be joined, and why something is missing. Empty
// paths stand for none.
struct AirRecordingResult
{
    QString videoPath;
    QString audioPath;
    std::optional<platform::Error> error;
};

// The end of an AirPlay recording once its movie is written and its sound
// segments merged: joins the merged sound to the movie and says what the
// owner gets, removing only files whose contents live on elsewhere.
//   - Joined: the joined movie; the movie, the merged sound and the
//     segments go.
//   - No merged sound (no segments, or a merge that failed): the movie
//     alone, with the merge's error; the segments stay, as they are the only
//     copy of the sound.
//   - A join that failed: its output goes; the movie and the merged sound
//     are handed on with the join's error; the segments go (the merged
//     sound holds them).
//   - Declined (the user did not keep an interrupted recording): nothing is
//     handed on and every file stays; the merge's error is passed on.
// The movie's own error (cut short, or never finished) travels with the
// result when nothing worse happened.
//
// Main thread only; completions run on the main queue.
class AirRecordingDelivery
{
public:
    // What the recording left.
    struct Recorded
    {
        QString videoPath; // empty: the encoder gave none
        std::optional<platform::Error> videoError;
        QList<SoundSegment> segments;
        QString mergedPath; // empty: nothing was merged
        std::optional<platform::Error> mergeError;
    };
    using Complention = std::function<void(const AirRecordingResult& result)>;

    // Joins and reports. Without a merged sound file the completion runs
    // before deliver() returns.
    static void deliver(const Recorded& recorded, Complention complention);
    static AirRecordingResult declined(const Recorded& recorded);
};

} // namespace app
