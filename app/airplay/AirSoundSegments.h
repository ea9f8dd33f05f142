#pragma once

#include "app/airplay/AirSoundFormat.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Guarded.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace app {

class ZTRecorder;

// One closed sound segment of a recording: its WAV file and where it lies on
// the movie's timeline (seconds). The file's first `skippedSeconds` were sent
// before the segment began and are left out.
struct SoundSegment
{
    QString path;
    double beginDuration = 0;
    double endDuration = 0;
    double skippedSeconds = 0;

    bool operator==(const SoundSegment&) const = default;
};

// The sound of one AirPlay recording: a WAV segment for each stretch during
// which the sender's audio stream ran, placed on the movie's timeline. A
// segment opens when the recording starts or the stream comes, and closes
// when the stream goes or the recording stops; the time between segments is
// silence in the merged sound. A segment takes the sound that arrives while
// it is open: sound that arrived before, still waiting for the live player,
// belongs before the recording's start, and written first it would put the
// whole recording's sound behind its pictures by as much as the player
// trails.
//
// The pictures are placed by when their packets arrived, so the sound is
// too: every packet bounds when the segment's first sound was sent (its
// arrival less the sound written before it), and the earliest bound places
// the segment. Sound that waited to be read (a busy machine) thus neither
// pushes the segment's sound late nor counts before the segment began: what
// by that bound was sent before the segment opened is skipped.
//
// Thread-safe: segments open and close on the main thread or the session's
// audio queue while packets arrive on the audio queue; one lock orders them,
// so a packet never reaches a segment being closed.
class AirSoundSegments
{
public:
    // (merged sound path, error): the path is given also on failure, and is
    // empty only when there was nothing to merge.
    using MergeComplention =
        std::function<void(const QString& mergedPath, const std::optional<platform::Error>& error)>;

    // Where a moment (the clock packets are stamped with) falls on the
    // recording's timeline.
    using Timeline = std::function<double(double moment)>;

    // Segments numbered from `audioBasePath` ("N.wav": "N-0.wav", "N-1.wav"...).
    AirSoundSegments(QString audioBasePath, Timeline timeline);
    ~AirSoundSegments();
    AirSoundSegments(const AirSoundSegments&) = delete;
    AirSoundSegments& operator=(const AirSoundSegments&) = delete;

    const QString& baseAPath() const { return m_baseAPath; }

    // Opens the next segment at `timelineSeconds` for a stream of `format`;
    // nothing while one is open or without a running stream (no format).
    void startAudioRecord(double timelineSeconds, const std::optional<AirSoundFormat>& format);
    // Closes the open segment at `timelineSeconds`, if any.
    void stopAudioRecord(double timelineSeconds);
    // While paused, arriving sound is not written; the segment stays open.
    void setPaused(bool paused);
    bool isRecordingSegment() const;

    // One packet of the sender that arrived at `arrivedAt` (on the
    // timeline's clock), written to the open segment.
    void appendPacket(const QByteArray& pcm, double arrivedAt);

    // The closed segments, in order.
    QList<SoundSegment> audioFiles() const;

    // Merges the segments into one M4A file beside the first, with silence
    // where no segment lies; segment files that do not exist are left out.
    // Runs on a global queue; the completion runs on the main queue, or at
    // once with no path when there are no segments. The segments stay.
    static void combineAudioFiles(const QList<SoundSegment>& segments, MergeComplention complention);
    // Removes the segments' files.
    static void removeFiles(const QList<SoundSegment>& segments);

private:
    struct State
    {
        std::shared_ptr<ZTRecorder> audioRecorder;
        double startDuration = 0;
        // The open segment's stream: its format, the bytes written, and the
        // earliest timeline time its first sound can have been sent at.
        double sampleRate = 0;
        int frameBytes = 0;
        qint64 writtenBytes = 0;
        std::optional<double> earliestBegin;
        bool paused = false;
        QList<SoundSegment> audioFiles;
    };

    const QString m_baseAPath;
    const Timeline m_timeline;
    platform::Guarded<State> m_state;
};

} // namespace app
