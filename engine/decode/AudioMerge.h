#pragma once

#include "engine/decode/AudioByteControl.h"
#include "engine/decode/QVAudioFrame.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace soundtouch {
class FIFOSamplePipe;
}

namespace engine {

class QVSource;

// Turns several sound streams into one for an export. Each track keeps a
// queue of decoded frames, and every fetch hands out, for the current output
// time, the next frame of each track that has reached that time; the caller
// mixes them. Without tracks it also regroups 16-bit sound, given as frames
// of any size or drained from a tempo changer, into frames of `frameSize`
// samples of one stream (interleaved stereo passes as one stream of values).
//
// Sample blocks: a queued frame whose isAutoRelease is false is freed by the
// merger when it drops or clears it; a frame handed out passes to the caller,
// who frees its block after mixing, as do the frames the regrouping makes.
//
// Not thread-safe: one queue uses a merger at a time.
class AudioMerge
{
public:
    AudioMerge() = default;
    // Frees what is still queued, as free() does.
    ~AudioMerge();
    AudioMerge(const AudioMerge&) = delete;
    AudioMerge& operator=(const AudioMerge&) = delete;

    int sampleRate() const { return m_sampleRate; }
    // Also sets frameDuration from frameSize, so set frameSize first.
    void setSampleRate(int rate);
    int frameSize() const { return m_frameSize; }
    void setFrameSize(int samples) { m_frameSize = samples; }
    float frameDuration() const { return m_frameDuration; }
    // Output time reached, in seconds; every fetch advances it one frame.
    double location() const { return m_location; }
    void setLocation(double seconds) { m_location = seconds; }
    // Project time at which the output starts.
    double cropTime() const { return m_cropTime; }
    void setCropTime(double seconds) { m_cropTime = seconds; }

    // Registers an empty track for `source`, whose startTime places the
    // track's frames on the output, and answers its id: "<seconds since
    // 1970>_<n>", n counting the ids this process has made, so no two tracks
    // share one.
    QString newTrackIdWithSource(const std::shared_ptr<QVSource>& source);
    // Queues the frames, in order, on the track; an unknown id or no frames
    // change nothing.
    void addAudioDatas(const QList<QVAudioFramePtr>& frames, const QString& trackId);
    // Frames queued on the track (0 for an unknown id).
    std::int64_t cacheAudioDataNumberWithId(const QString& trackId) const;
    // For the time location + cropTime: of every track that has begun, drops
    // the frames that lie before the track's local time and hands out the
    // first at or after it (at most one frame a track, in registration
    // order). Times within half a frameDuration count as reached, so that
    // rounding in the frames' times drops no sound. Then advances location
    // by frameDuration.
    QList<QVAudioFramePtr> fetchNextFrameAudioDatas();
    // Frees the queued blocks the merger owns and removes every track.
    void free();

    // Regroups the frames' samples into frames of frameSize samples, which
    // share the input's time span evenly; what does not fill a frame waits
    // for the next call. Empty input gives nothing.
    QList<QVAudioFramePtr> audioBytecontrolWithFrames(const QList<QVAudioFramePtr>& frames);
    // Drains the processor in chunks of up to `sampleCount` samples and
    // regroups its output into frames of frameSize samples that follow one
    // another from `position` on; the rest waits for the next call.
    QList<QVAudioFramePtr> processAudioDataSoundTouch(soundtouch::FIFOSamplePipe& processor, int sampleCount,
                                                      float position, float duration);

private:
    struct Track
    {
        QList<QVAudioFramePtr> datas;
        std::shared_ptr<QVSource> source;
    };

    Track* track(const QString& trackId);
    const Track* track(const QString& trackId) const;
    // The regrouping FIFO, made on first use with the format of that moment.
    AudioByteControl* byteControl();

    std::vector<std::pair<QString, Track>> m_tracks;
    int m_sampleRate = 0;
    int m_frameSize = 1024;
    float m_frameDuration = 0;
    double m_location = 0;
    double m_cropTime = 0;
    std::optional<AudioByteControl> m_byteControl;
};

} // namespace engine
