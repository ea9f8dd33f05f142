#pragma once

#include "platform/media/MediaSample.h"

#include <QtGlobal>

#include <optional>
#include <utility>
#include <vector>

namespace platform::media {

// The time line of one recording: where a moment of the session clock lands
// in the file. Pauses are cut out and everything after them moves up, the
// same for pictures and sound, so the two cannot come apart at a pause.
// Not thread-safe: the owner locks.
class RecordingTimeline
{
public:
    void start(double time) { m_start = time; }
    bool hasStarted() const { return m_start.has_value(); }
    // Opens a pause at `time`; resume() closes it. Pausing twice, or resuming
    // without a pause, changes nothing.
    void pause(double time);
    void resume(double time);
    bool isPaused() const { return !m_pauses.empty() && !m_pauses.back().second; }
    void stop(double time) { m_stop = time; }
    std::optional<double> stopTime() const { return m_stop; }

    // Seconds into the file of session time `time`; nothing before the start,
    // at or after the stop, or inside a pause.
    std::optional<double> mediaTime(double time) const;

private:
    std::optional<double> m_start;
    std::optional<double> m_stop;
    // [from, to); `to` is empty while the pause lasts.
    std::vector<std::pair<double, std::optional<double>>> m_pauses;
};

// Gives pictures their slots in a constant-rate track (slot n shows from n /
// rate to (n + 1) / rate seconds). A picture takes the slot during which it
// was taken, so that, grabbed at most a frame after what it shows happened,
// it is shown less than a frame from its moment either way. When that slot
// is taken it may take the next one, but never shows more than one frame
// after its time: a later picture is dropped, because a picture shown late
// puts it out of step with the sound. Slots a source skipped repeat the
// picture before them.
class PictureSlots
{
public:
    struct Placement
    {
        qint64 slot = 0;
        qint64 repeatFrom = 0; // slots repeatFrom .. slot - 1 repeat the previous picture
    };

    explicit PictureSlots(int rate) : m_rate(rate) {}

    std::optional<Placement> place(double mediaTime);
    // The last slot given out, -1 before the first.
    qint64 lastSlot() const { return m_last; }
    int rate() const { return m_rate; }

private:
    int m_rate;
    qint64 m_last = -1;
};

// Lays one sound track on the time line. Sound is written without gaps, so
// its place in the file is the number of samples before it; each block is
// checked against where the time line says it belongs, and a track that has
// come apart by more than `kTolerance` (sound that started late or lost
// blocks, a sound card whose clock runs fast or slow) is put back in place
// with silence or by leaving samples out. Smaller differences are the jitter
// of the sources' time stamps and are left alone: correcting them would be
// audible.
class SoundPlacement
{
public:
    static constexpr double kTolerance = 0.015;

    // The samples of `block` to append to the track (interleaved, the block's
    // channel count and rate), silence included.
    std::vector<float> place(const AudioSample& block, const RecordingTimeline& timeline);
    // Seconds of sound placed so far.
    double placedSeconds() const { return m_rate > 0 ? double(m_placed) / m_rate : 0; }

private:
    void append(std::vector<float>& out, const AudioSample& block, int from, int to, double mediaTime);

    qint64 m_placed = 0; // frames, at m_rate
    int m_rate = 0;
    // Smoothed distance (seconds) between where blocks belong and where the
    // track has reached.
    std::optional<double> m_offsetEstimate;
};

} // namespace platform::media
