#pragma once

#include "engine/decode/QVFrame.h"
#include "engine/decode/QVPixelBufferFrame.h"

#include "platform/foundation/Dispatch.h"
#include "platform/media/AudioMix.h"
#include "platform/media/MediaAsset.h"

#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <mutex>

namespace platform::media {
class ImageGenerator;
class MediaPlayer;
} // namespace platform::media

namespace engine {

class QVAVPlayerAudioEffectManager;
class QVSource;

// One media file opened through the platform player: its facts (duration,
// frame rate, display size, orientation, tags), playback with speed, volume
// and mute, an audio mix that applies the source's sound effects and meters
// them, pictures as engine frames from the player's video output or from an
// exact-time image generator, thumbnails, and a quick probe of a file.
//
// create() refuses the files the platform player should not take (the
// caller then decodes them with its own decoder). The player, its video
// output, its audio mix and the image generator are made on first use.
//
// Every time here is in seconds of the file (a double); the calls that the
// platform takes on a millisecond grid (image fetches, thumbnails,
// seekToTime) or a 1/10000 s grid (fetchFrameAtTime) truncate to it first.
// An unknown time is NaN.
//
// The wrapper takes no locks: the player item calls it from its queues and
// the main thread, one call at a time.
class QVAVPlayer : public std::enable_shared_from_this<QVAVPlayer>
{
public:
    using FrameHandler = std::function<void(const QVFramePtr& frame)>;
    using SeekCompletion = std::function<void(bool finished)>;
    using ThumbnailsCompletion = std::function<void(const QList<QVFramePtr>& frames)>;
    using FinishedHandler = std::function<void()>;

    // What output sizes that are not normal become; the player item's size
    // of an item without pictures too.
    static inline const QSizeF kFallbackOutputSize{800, 800};

    // The wrapper for the file at `filePath`, or null when there is no such
    // file or the platform player should not take it.
    static std::shared_ptr<QVAVPlayer> create(const QString& filePath);
    // "duration" (float seconds) and, for files with pictures, "size" (the
    // first picture track's stored size as a QSizeF); empty when the file
    // cannot be read, lasts nothing or its pictures have no size.
    static QVariantMap baseInfoWithFilePath(const QString& filePath);

    ~QVAVPlayer();
    QVAVPlayer(const QVAVPlayer&) = delete;
    QVAVPlayer& operator=(const QVAVPlayer&) = delete;

    // --- Facts and stored settings ---

    bool isPlaying() const { return m_isPlaying; }
    void setIsPlaying(bool playing) { m_isPlaying = playing; }
    bool isMuted() const { return m_muted; }
    bool isContainAudio() const { return m_isContainAudio; }
    void setIsContainAudio(bool containAudio) { m_isContainAudio = containAudio; }
    float speed() const { return m_speed; }
    float volume() const { return m_volume; }
    float fps() const { return m_fps; }
    void setFps(float fps) { m_fps = fps; }
    float duration() const { return m_duration; }
    void setDuration(float duration) { m_duration = duration; }
    // The orientation code of the first picture track (QVFrame::orientation).
    std::int32_t orientation() const { return m_orientation; }
    void setOrientation(std::int32_t orientation) { m_orientation = orientation; }
    std::int32_t audioChannel() const { return m_audioChannel; }
    std::shared_ptr<QVSource> source() const { return m_source.lock(); }
    QString artist() const { return m_artist; }
    void setArtist(const QString& artist) { m_artist = artist; }
    QString albumName() const { return m_albumName; }
    void setAlbumName(const QString& albumName) { m_albumName = albumName; }
    QString musicTitle() const { return m_musicTitle; }
    void setMusicTitle(const QString& musicTitle) { m_musicTitle = musicTitle; }
    QImage artwork() const { return m_artwork; }
    void setArtwork(const QImage& artwork) { m_artwork = artwork; }
    QString filePath() const { return m_filePath; }
    QList<platform::media::MediaTrackInfo> audioTracks() const { return m_audioTracks; }
    // The shown size: the first picture track's stored size, turned a quarter
    // for the orientation codes 3 and 4.
    QSizeF videoSize() const { return m_videoSize; }
    void setVideoSize(const QSizeF& size) { m_videoSize = size; }
    // The size of delivered pictures; the shown size after opening.
    QSizeF outputSize() const { return m_outputSize; }

    // --- Playback ---

    // The platform player, made on first use with the stored settings.
    platform::media::MediaPlayer& player();
    bool hasPlayer() const { return bool(m_player); }
    // Takes `player`, made for this file away from the main thread (making
    // one opens the file), and gives it the stored settings; keeps the one it
    // has when it made one meanwhile.
    void adoptPlayer(std::unique_ptr<platform::media::MediaPlayer> player);
    void play();
    void pause();
    void setSpeed(float speed);
    void setVolume(float volume);
    void setMuted(bool muted);
    // The player's time; NaN before the player exists.
    double currentTime() const;
    // Sizes that are not normal become 800 x 800.
    void setOutputSize(const QSizeF& size);
    // The clip whose sound settings the effect tap applies; held weakly.
    void setSource(const std::shared_ptr<QVSource>& source);
    // 0 stereo, 1 left only, 2 right only.
    void setAudioChannel(std::int32_t channel);
    // The player's audio mix, made with the effect tap on first use; null for
    // a file without sound or when the tap cannot be made.
    platform::media::AudioMixPtr fetchAudioMix();
    // Stops and lets go of the player and its effect tap; player() makes a
    // new one. Also run on destruction.
    void releasePlayer();

    // --- Frames and seeking ---

    // The video output's picture at `time` (type PixelBufferPicture), or, when
    // it has none, the image generator's (type ImagePixelBuffer); null when
    // neither has one. Before 0.001 s, while the output has nothing new, the
    // picture at 0.1 s stands in.
    QVFramePtr getFrameAtTime(double time);
    QVFramePtr currentFrame();
    // The current frame's picture, upright.
    QImage currentImage();
    // The generator's picture at `time` (at most the duration), waiting for
    // it; null on error. Not from the generator's own completion thread.
    QVFramePtr fetchImageFrameAtTime(double time);
    // The generator's picture at `time`: `handler` gets the frame on the main
    // queue, or null on the generator's thread when it failed.
    void asyncFetchImageFrameAtTime(double time, FrameHandler handler);
    // A frame of type ImagePixelBuffer holding `image` turned upright; null
    // when the turned image is empty or too small for a pixel buffer.
    QVFramePtr frameWithImage(const QImage& image);
    // Moves the player to `time`, exactly or to the cheapest nearby picture.
    // `completion` runs on the main thread with the player's finished flag.
    void seekPlayerTime(double time, bool isAccurate, SeekCompletion completion);
    // Starts a cheap seek and answers the picture at `seconds` without
    // waiting for it.
    QVFramePtr seekToTime(double seconds);
    // Seeks and, once the seek finished, hands `handler` the picture at
    // `time` on the main thread; an interrupted seek calls nothing.
    void getVideoFrameAtTime(double time, bool isAccurate, bool isAsync, FrameHandler handler);
    // getVideoFrameAtTime at `seconds` from the wrapper's serial seek queue,
    // without waiting when `isAsync`, else waiting for it to start. Seeks
    // reach the player in the order they were asked for: the last one asked
    // for is the one that shows.
    void fetchFrameAtTime(double seconds, bool isAccurate, bool isAsync, FrameHandler handler);
    // The exact-time image generator, made on first use; its maximum size
    // follows outputSize (turned back for quarter turns) on every use.
    platform::media::ImageGenerator& imageGenerator();

    // --- Thumbnails ---

    // One frame (type PlainFrame, picture upright, no picture on failure) per
    // time to `imageHandler` on the generator's thread, in the order the
    // times were given; then `completion` once with all frames in time order,
    // then `finishedHandler`. A cancel still completes every time, with
    // frames without a picture.
    void fetchThumbnailImageWithTimes(const QList<double>& times, ThumbnailsCompletion completion,
                                      FrameHandler imageHandler, FinishedHandler finishedHandler);
    void fetchThumbnailImageWithTimes(const QList<double>& times, FrameHandler imageHandler,
                                      FinishedHandler finishedHandler);
    void fetchThumbnailImageWithTimes(const QList<double>& times, ThumbnailsCompletion completion);
    // Cancels the image generator's waiting and running requests.
    void canelFetchThumbnailImage();

private:
    QVAVPlayer() = default;

    bool open(const QString& filePath);
    QVFramePtr videoOutputFrame(double time);
    // A frame of the buffer with the timing and geometry every picture here has.
    std::shared_ptr<QVPixelBufferFrame> pictureFrame(const platform::media::PixelBufferPtr& buffer) const;

    bool m_isPlaying = false;
    bool m_muted = false;
    bool m_isContainAudio = false;
    float m_speed = 1.0f;
    float m_volume = 1.0f;
    float m_fps = 0;
    float m_duration = 0;
    std::int32_t m_orientation = 0;
    std::int32_t m_audioChannel = 0;
    // Not owned: the source owns the player item that owns this wrapper.
    std::weak_ptr<QVSource> m_source;
    QString m_artist;
    QString m_albumName;
    QString m_musicTitle;
    QImage m_artwork;
    QString m_filePath;
    QList<platform::media::MediaTrackInfo> m_audioTracks;
    QSizeF m_videoSize;
    QSizeF m_outputSize;

    std::unique_ptr<platform::media::MediaPlayer> m_player;
    // Where asynchronous seeks start, one after another.
    const platform::DispatchQueuePtr m_seekQueue = platform::Dispatch::createSerial(QStringLiteral("seekTime"));
    std::shared_ptr<QVAVPlayerAudioEffectManager> m_audioem;
    // The generator is made on first use by whichever thread asks first.
    std::mutex m_imageGeneratorLock;
    std::unique_ptr<platform::media::ImageGenerator> m_imageGenerator;
};

} // namespace engine
