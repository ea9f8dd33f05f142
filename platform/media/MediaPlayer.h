#pragma once

#include "platform/foundation/Error.h"
#include "platform/media/AudioMix.h"
#include "platform/media/PixelBuffer.h"

#include <QSize>
#include <QString>
#include <QTransform>

#include <chrono>
#include <functional>
#include <limits>
#include <memory>

namespace platform::media {

// Plays one media file: its first picture track through a video output that
// the caller pulls pictures from, and its first sound track through a
// playback stream of the sound server. Opens files of the QuickTime/MP4
// family, MPEG program streams and plain audio files (mp3, wav, aiff, caf,
// aac, ac3), read through the "file" protocol only; anything else leaves the
// player failed.
//
// Times are seconds of the item; an unknown time is NaN.
//
// The clock follows the sound that has been played when the file has sound,
// a monotonic clock otherwise. A rate of 0 pauses; any other positive rate
// plays the sound at that tempo with its pitch kept; a negative rate plays no
// sound and holds the clock.
//
// Construction opens and probes the file and may block on the disk: make the
// player on a worker thread when that matters. Every other member is for the
// main thread, except currentTime(), the video output's two calls and the
// audio tap, which are thread-safe. Notifications and periodic observers are
// delivered on the main thread.
class MediaPlayer
{
public:
    enum class Status { ReadyToPlay, Failed };

    // Posted on the default notification centre with the player as sender
    // when playback reaches the end (or the forward end time) moving forward;
    // the player then pauses there (rate 0) until a seek moves it away.
    static inline const QString kDidPlayToEndTimeNotification =
        QStringLiteral("MediaPlayerDidPlayToEndTimeNotification");
    // Posted with the player as sender after every seek that moved the clock.
    static inline const QString kTimeJumpedNotification = QStringLiteral("MediaPlayerTimeJumpedNotification");

    // The seek tolerance that lets a seek land on the key frame at or before
    // the time, the cheapest seek there is.
    static constexpr double kDefaultTolerance = std::numeric_limits<double>::infinity();

    // How the player's threads rest, and what they report of their work:
    // the defaults are what playing needs; tests set others to watch the
    // threads at work.
    struct Threading
    {
        // The longest the reading thread rests while its queues are full or
        // it has read to the end. A packet taken, a seek and the player's end
        // wake it sooner, so this only bounds a rest that none of them ends.
        std::chrono::milliseconds readerRest{500};
        // Told on the reading thread each time it begins a rest.
        std::function<void()> readerRests;
        // Told on the picture thread of each packet it decoded: the seek the
        // packet follows (counted from 1, 0 before any) and whether the
        // threaded decoder, the one seeks need, took it.
        std::function<void(int seek, bool threaded)> packetDecoded;
    };

    // Whether the player opens files that libavformat names `formatName`
    // (MediaAsset::formatName), so callers can tell before making one.
    static bool opensFormat(const QString& formatName);

    explicit MediaPlayer(const QString& path);
    MediaPlayer(const QString& path, Threading threading);
    ~MediaPlayer();
    MediaPlayer(const MediaPlayer&) = delete;
    MediaPlayer& operator=(const MediaPlayer&) = delete;

    Status status() const;
    // Why the player failed; empty when it did not.
    Error error() const;

    double duration() const;
    bool hasVideo() const;
    bool hasAudio() const;
    // The first picture track's stored size and its display matrix.
    QSize naturalSize() const;
    QTransform preferredTransform() const;
    double nominalFrameRate() const;

    double rate() const;
    void setRate(double rate);
    void pause() { setRate(0); }
    float volume() const;
    void setVolume(float volume);
    bool isMuted() const;
    void setMuted(bool muted);
    // Forward playback stops there (NaN: at the end of the item).
    double forwardPlaybackEndTime() const;
    void setForwardPlaybackEndTime(double time);

    double currentTime() const;
    // Moves the clock to `time`, landing on a picture within the tolerances
    // before and after it (0 and 0: exactly there). The completion, when
    // given, runs on the main thread with true once the seek is done, false
    // when a later seek replaced it.
    void seek(double time, double toleranceBefore = kDefaultTolerance, double toleranceAfter = kDefaultTolerance,
              std::function<void(bool finished)> completion = {});

    // Calls `block` with the current time every `interval` seconds while the
    // player exists (also while paused, as time observers do). Answers a
    // token for removeTimeObserver().
    using TimeObserver = std::function<void(double time)>;
    int addPeriodicTimeObserver(double interval, TimeObserver block);
    void removeTimeObserver(int token);

    // The video output: BGRA32 pictures scaled to `size` (an empty size: the
    // natural size), not turned by the display matrix.
    void setVideoOutputSize(QSize size);
    // Whether the picture for `itemTime` differs from the one last copied.
    bool hasNewPixelBufferForItemTime(double itemTime) const;
    // The picture shown at `itemTime`, or null when there is none (no video,
    // nothing decoded yet). `displayTime` gets that picture's own time.
    PixelBufferPtr copyPixelBufferForItemTime(double itemTime, double* displayTime = nullptr);

    // The processing of the sound before it is played (its tap runs on the
    // sound thread); null: none, the sound plays as decoded.
    AudioMixPtr audioMix() const;
    void setAudioMix(AudioMixPtr mix);

private:
    class Private;
    // Shared with the work it queues to the main thread, which holds it weakly.
    std::shared_ptr<Private> d;
};

} // namespace platform::media
