#pragma once

#include "engine/decode/AVFrameData.h"
#include "engine/decode/QVAudioFrame.h"
#include "engine/decode/QVFrame.h"
#include "engine/decode/QVYUVFrame.h"
#include "engine/model/QVKeyFramesParameter.h"
#include "engine/model/SourcePlayerItem.h"
#include "engine/model/ZTSubtitleASS.h"
#include "engine/model/ZTSubtitleItem.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QMap>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <semaphore>

namespace platform {
class DisplayLink;
class DispatchQueue;
} // namespace platform

namespace engine {

class AudioByteControl;
class QVAVPlayer;
class QVAudioControl;
class QVAudioEffectManager;
class StreamDenoiser;
class VideoDecode;

// The player item of one clip: it plays, pauses, seeks, follows a speed curve
// and plays backwards, delivering pictures on time, and export reads pictures
// and sound from it. Two engines hide behind it: the platform player wrapper
// (QVAVPlayer) for every file the platform takes, else the engine's own
// decoder (VideoDecode) with a sound output of its own (QVAudioControl).
//
// Threads. The owner calls in on the main thread; a display link ticks on a
// thread of its own; the decoder's video side runs on the item's
// "videoFrameDecode" queue and its sound on "audioFrameDecode", each queue
// guarded by a binary semaphore (operations that move both take the audio one
// first); the sound output pulls on the sound server's thread; export reads on
// its own queue. `playingHandler` runs on the thread that made the frame;
// only `audioPlayingHandler` and `stopHandler` run on the main thread. The
// clock, the transport flags and the frame on screen are atomics or guarded,
// and a frame is published together with its location.
//
// Made through create(): the item must live in a std::shared_ptr, as its
// queued work holds it weakly.
class QVPlayerItem : public SourcePlayerItem, public std::enable_shared_from_this<QVPlayerItem>
{
public:
    using PlayingHandler = std::function<void(const QVFramePtr& frame, QVPlayerItem& item, float time)>;
    using AudioPlayingHandler = std::function<void(QVPlayerItem& item, float currentTime, float progress)>;
    using StopHandler = std::function<void()>;
    using FrameCompletion = std::function<void(const QVFramePtr& frame)>;
    using Block = std::function<void()>;

    static constexpr std::int64_t kDefaultSampleRate = 44100;
    static constexpr std::int32_t kDefaultFrameSize = 1024;

    // The item for the file, loaded for playback (44100 Hz sound in pieces of
    // 1024 samples) or for export's reads; null when it cannot be loaded.
    static std::shared_ptr<QVPlayerItem> create(const QString& filePath);
    static std::shared_ptr<QVPlayerItem> create(const QString& filePath, std::int64_t audioSampleRate,
                                                std::int32_t frameSize);
    // "duration" and "size" of a file, from the platform player wrapper or a
    // quick open with the decoder; empty when neither reads it.
    static QVariantMap baseInfoWithFilePath(const QString& filePath);
    static QVYUVFramePtr convertYUVFromImage(const QImage& image);
    // Display name of an FFmpeg codec id; empty for ids without one.
    static QString codecString(std::int32_t codecId);

    ~QVPlayerItem() override;
    QVPlayerItem(const QVPlayerItem&) = delete;
    QVPlayerItem& operator=(const QVPlayerItem&) = delete;

    // ---- Engine and media information (loading) ------------------------

    QString filePath() const { return m_filePath; }
    bool suppportAVPlayer() const { return bool(m_player); }
    const std::shared_ptr<QVAVPlayer>& player() const { return m_player; }
    // The decoder's audio decoder opened (what a transcoder probe would find).
    bool hasDecodableAudio() const;
    bool isSupportSwitchChanncels() const { return m_isSupportSwitchChanncels; }
    bool is4kVideo() const { return m_is4kVideo; }
    std::int32_t orientation() const { return m_orientation; }
    bool isContainAudio() const;
    QString artist() const;
    QString albumName() const;
    QString musicTitle() const;
    QImage artwork() const;
    float fps() const override;
    QSizeF videoSize() const override;
    QString videoCodec() const { return {}; }
    QString audioCodeC() const { return {}; }
    QString audioSampleRate() const { return {}; }
    QString audioChannel() const { return {}; }
    QString trackId() const;
    void setTrackId(const QString& trackId);
    // Lets the platform player go (its wrapper makes a new one on use).
    void releasePlayer();

    // ---- Timing and output ----------------------------------------------

    float originalDuration() const override { return m_originalDuration; }
    float duration() const override { return m_duration; }
    void setDuration(float duration);
    float trimTime() const { return m_trimTime; }
    void setTrimTime(float trimTime);
    float speed() const { return m_speed; }
    float currentSpeed() const { return m_currentSpeed; }
    QVKeyFramesPointList speeds() const;
    float playFPS() const { return m_playFPS; }
    void setPlayFPS(float fps);
    float frameInterval() const { return m_frameInterval; }
    QSizeF outputSize() const;
    // Fits the picture into `size` (800 x 800 when it is not a normal size),
    // width rounded up to a multiple of 16, height down to an even number.
    // A sound-only item ignores it.
    void setOutputSize(const QSizeF& size);
    // The play clock: seconds since the start of the used range. Written
    // only through setCurrentTime, which a subclass may follow.
    float currentTime() const { return m_currentTime; }
    virtual void setCurrentTime(float time);
    float lastSeekTime() const { return m_lastSeekTime; }
    // The file time that belongs to the play clock.
    double currentFrameTime() const;
    // The frame on screen and its file time, published together.
    QVFramePtr currentFrame() const;
    float currentFrameLocation() const;
    // Called on the publishing thread whenever the frame on screen changes.
    void setCurrentFrameChangedHandler(std::function<void(const QVFramePtr& frame)> handler);
    double displayDuration() const { return m_displayDuration; }
    std::int64_t displayCurrentIndex() const { return m_displayCurrentIndex; }

    // ---- State and settings ---------------------------------------------

    bool isPlaying() const { return m_isPlaying; }
    bool isReverse() const { return m_isReverse; }
    bool isReverseFromCurrentLocation() const { return m_isReverseFromCurrentLocation; }
    void setIsReverseFromCurrentLocation(bool fromLocation) { m_isReverseFromCurrentLocation = fromLocation; }
    bool preSeekTime() const { return m_preSeekTime; }
    void setPreSeekTime(bool preSeek) { m_preSeekTime = preSeek; }
    bool isMute() const { return m_isMute; }
    void setIsMute(bool mute);
    float volume() const override { return m_volume; }
    void setVolume(float volume) override;
    // 0 stereo, 1 left only, 2 right only; platform engine only.
    void switchChannels(std::int32_t channel);
    bool isOnlyDecode() const { return m_isOnlyDecode; }
    void setIsOnlyDecode(bool onlyDecode) { m_isOnlyDecode = onlyDecode; }
    bool isStopDecode() const { return m_isStopDecode; }
    void setIsStopDecode(bool stopDecode) { m_isStopDecode = stopDecode; }
    float stopDecodeFrameTime() const { return m_stopDecodeFrameTime; }
    void setStopDecodeFrameTime(float time) { m_stopDecodeFrameTime = time; }
    bool isAudioDecoding() const { return m_isAudioDecoding; }

    // ---- Callbacks ------------------------------------------------------

    PlayingHandler playingHandler() const;
    void setPlayingHandler(PlayingHandler handler);
    void setAudioPlayingHandler(AudioPlayingHandler handler);
    void setStopHandler(StopHandler handler);

    // ---- Decode queues ---------------------------------------------------

    void runDecodeVideoQueue(Block block);
    void syncRunDecodeVideoQueue(Block block);
    void runDecodeAudioQueue(Block block);
    void syncRunDecodeAudioQueue(Block block);
    void runDecodeMediaQueue(Block block);

    // ---- Frame delivery -------------------------------------------------

    // The work of one display-link tick; the link calls it 60 times a second
    // while playing, tests call it by hand.
    void displayYUVImage();
    QVFramePtr createFrameWithFrameData(AVFrameData record, const QVFramePtr& recoverFrame = nullptr);
    void previewYUVImage();
    void reloadData();
    QImage currentFrameImage();
    void fetchFrameWithTime(float time, FrameCompletion completion);
    void fetchFrameImageWithTime(float seconds, FrameHandler handler) override;

    // ---- Transport, seeking, speed and reverse --------------------------

    void play();
    void playAtTime(float time);
    void pause();
    void stop();
    void playFinished() { stop(); }
    void clear();
    void reset();
    void seekToTime(float time, bool isAccurate, bool isAsync, bool isPreview);
    // Readies the platform player to show the start of the used range before
    // the clip's turn comes: the player is made on a worker thread (it opens
    // the file) and seeks there, so that the seek that binds the clip finds
    // its picture decoded and shows it at once. Main thread. Nothing with the
    // decoder engine, which opened its file when the item loaded, while
    // playing or playing backwards, or while it is being readied.
    void prepareToPlay();
    // The picture prepareToPlay readied waits for the clip's start.
    bool isPreparedToPlay() const;
    void seekToTime(float time, bool isAccurate, bool isPreview) { seekToTime(time, isAccurate, false, isPreview); }
    void syncSeekToTime(float time);
    void willSeekToTime();
    void stopSeekToTime();
    void setSpeed(float speed);
    void setSpeeds(const QVKeyFramesPointList& speeds);
    double videoTimeForPlayTime(double playTime) const;
    double playTimeForVideoTime(double videoTime) const;
    float speedForPlayTime(float) const { return 1.0f; }
    float speedForVideoTime(float) const { return 1.0f; }
    float playDuration() const;
    void setIsReverse(bool reverse);
    void preProcess();
    QVFramePtr fetchFrameReverseAtTime(float time);

    // ---- Sound of the decoder engine ------------------------------------

    void audioFrameDecode();
    void previewAudioFrameDecode();
    void asyncAudioFrameDecode(double delay);
    QList<QVAudioFramePtr> readCurrentAudioFrames(float seconds);
    QList<QVAudioFramePtr> readNextAudioFrames(float seconds);
    void audioCallbackFillData(float* data, std::uint32_t numFrames, std::uint32_t numChannels);
    // The output block: the fill, then the source's sound effects.
    void renderAudio(float* data, std::uint32_t numFrames, std::uint32_t numChannels);
    // A copy of the cache of decoded sound, oldest first (for observers).
    QList<QVAudioFramePtr> cacheAudioFrames() const;
    // Puts decoded sound at the end of the cache.
    void appendAudioFrames(const QList<QVAudioFramePtr>& frames);

    // ---- Export reads and subtitles -------------------------------------

    QVFramePtr readNextYUVImageAtEncodeFrameTime(float time);
    void beginReverse();
    void stopReverse();
    QVFramePtr reverseFrameAtTime(float time);
    QList<QVAudioFramePtr> readNextAudioWithMaxTime(float seconds);
    bool readNextFrame();
    QStringList subtitleTracks() const override;
    std::shared_ptr<ZTSubtitleASS> subtitleModel() const;
    QString currentSubtitleTrack() const;
    void setCurrentSubtitleTrack(const QString& track);
    ZTSubtitleItemPtr fetchSubtitleAtFrameTime(float time);
    ZTSubtitleItemPtr fetchSubtitleAtTime(float time, const QString& track, bool isDraw);
    // Every dialogue line decoded so far, in decoding order.
    QList<ZTSubtitleItemPtr> allSubtitles() const;

    // The decoder engine's parts; null with the platform engine.
    VideoDecode* videoDecode() const { return m_videoDecode.get(); }
    QVAudioControl* audioControl() const { return m_audioControl.get(); }

protected:
    QVPlayerItem();
    // Loads the file once, on the engine that takes it; create() and the
    // creators of subclasses call it on a new item.
    bool loadWithFilePath(const QString& filePath, std::int64_t audioSampleRate, std::int32_t frameSize);

private:
    bool loadWithPlatformPlayer();
    bool loadWithDecoder(std::int64_t audioSampleRate, std::int32_t frameSize);
    void loadSubtitle(const QString& path);
    void decodeNextSubtitles(std::weak_ptr<QVPlayerItem> weakSelf,
                             std::shared_ptr<platform::DispatchQueue> queue);

    // Runs the block on the queue holding the semaphores in the given order,
    // at once when already on that queue; `wait` waits for it.
    void runOnDecodeQueue(const std::shared_ptr<platform::DispatchQueue>& queue,
                          std::initializer_list<std::binary_semaphore*> semaphores, Block block, bool wait);
    void publishFrame(const QVFramePtr& frame, float location);
    void callPlayingHandler(const QVFramePtr& frame, float time);
    // A frame of a decoder record, refilling the frame that went off screen
    // last when nobody holds it any more.
    QVFramePtr frameOfRecord(AVFrameData record);
    // The clip shares its track with others (the platform player then
    // fetches pictures asynchronously).
    bool clipHasNeighbours() const;
    void startDisplayLink();
    void stopDisplayLink();
    // Stops the display link, the sound output and the platform player (on
    // the main thread).
    void haltPlayback();
    // Advances the generation that pending delayed sound cycles must match.
    void cancelAudioFrameDecode();
    void forwardTick(double fileTime);
    void reverseTick(double fileTime);
    float speedInForce(double fileTime) const;
    double soundFrameInterval() const;
    QList<QVAudioFramePtr> readAudioFrames(float seconds, bool fromCurrent);
    void emptyAudioCache();
    void setSpeedSegments(const QVKeyFramesPointList& speeds, double fileTime);
    void seekPlatformFrame(double fileTime, bool isAccurate, bool isAsync);
    // Seeks the platform player to `fileTime` and keeps the picture there for
    // the seek that binds the clip (prepareToPlay's second step).
    void prerollPlatformPlayer(double fileTime);
    // Forgets the picture prepareToPlay decoded or is decoding: the player
    // moves away from it.
    void dropPreparedFrame();
    // Shows the picture prepareToPlay decoded when it is the one at
    // `fileTime` in the size pictures have now; false when there is none.
    bool showPreparedFrame(double fileTime);
    // Sets the clock to where a seek landed in the file: a fast one's key
    // frame, an accurate one's asked time. (Not the decoder's count of
    // pictures, which runs at the project's rate and can fall inside the
    // picture before the one shown.)
    void moveClockToFileTime(double fileTime);

    QString m_filePath;
    std::shared_ptr<QVAVPlayer> m_player;
    std::unique_ptr<VideoDecode> m_videoDecode;
    std::unique_ptr<AudioByteControl> m_byteControl;
    std::unique_ptr<QVAudioControl> m_audioControl;
    std::unique_ptr<QVAudioEffectManager> m_effects;
    std::unique_ptr<StreamDenoiser> m_denoiser;
    bool m_isSupportSwitchChanncels = false;
    bool m_is4kVideo = false;
    std::int32_t m_orientation = 0;

    std::atomic<float> m_originalDuration{0};
    std::atomic<float> m_trimTime{0};
    std::atomic<float> m_duration{0};
    std::atomic<float> m_speed{1};
    std::atomic<float> m_currentSpeed{1};
    std::atomic<float> m_playFPS{0};
    std::atomic<float> m_frameInterval{0.04f};
    std::atomic<float> m_currentTime{0};
    std::atomic<float> m_lastSeekTime{0};
    std::atomic<float> m_volume{1};
    std::atomic<float> m_stopDecodeFrameTime{0};
    // Only the tick reads and writes these.
    double m_displayDuration = 0;
    std::int64_t m_displayCurrentIndex = 0;

    std::atomic<bool> m_isPlaying{false};
    std::atomic<bool> m_isReverse{false};
    std::atomic<bool> m_isReverseFromCurrentLocation{false};
    std::atomic<bool> m_preSeekTime{false};
    std::atomic<bool> m_isMute{false};
    std::atomic<bool> m_isOnlyDecode{false};
    std::atomic<bool> m_isStopDecode{false};
    std::atomic<bool> m_isAudioDecoding{false};
    // prepareToPlay is under way.
    std::atomic<bool> m_isPreparing{false};
    // Delayed sound cycles carry the generation they were scheduled in;
    // play, pause and stop move it on, which cancels them.
    std::atomic<std::uint64_t> m_audioGeneration{0};

    // Guards the fields below that more than one thread writes.
    mutable std::mutex m_stateLock;
    QSizeF m_outputSize;
    QVKeyFramesPointList m_speeds;
    QString m_trackId;
    QVFramePtr m_currentFrame;
    float m_currentFrameLocation = 0;
    // The frame replaced by the last publication: reused for the next
    // picture once nobody else holds it.
    QVFramePtr m_spareFrame;
    // The platform player's picture that prepareToPlay decoded, at the file
    // time it asked for; dropped when anything else moves the player.
    QVFramePtr m_preparedFrame;
    double m_preparedFileTime = 0;
    std::function<void(const QVFramePtr&)> m_currentFrameChanged;
    PlayingHandler m_playingHandler;
    AudioPlayingHandler m_audioPlayingHandler;
    StopHandler m_stopHandler;

    // The cache of decoded sound and the frame being played, under one lock.
    mutable std::recursive_mutex m_audioCacheLock;
    std::deque<QVAudioFramePtr> m_cacheAudioFrames;
    QByteArray m_currentAudioFrame;
    std::uint64_t m_currentAudioFramePos = 0;

    mutable std::mutex m_subtitleLock;
    QMap<QString, std::shared_ptr<ZTSubtitleASS>> m_subtitleTrackInfo;
    QList<ZTSubtitleItemPtr> m_allSubtitles;
    ZTSubtitleItemPtr m_currentSubtitle;
    QString m_currentSubtitleTrack;
    QMap<QString, ZTSubtitleItemPtr> m_cacheEncoeSubtitleInfo;

    std::shared_ptr<platform::DispatchQueue> m_decodeVideoQueue;
    std::shared_ptr<platform::DispatchQueue> m_decodeAudioQueue;
    std::binary_semaphore m_decodeVideoSemaphore{1};
    std::binary_semaphore m_decodeAudioSemaphore{1};
    // Serialises the calls into the platform player wrapper from the tick
    // and the owner's thread.
    std::recursive_mutex m_playerLock;
    std::mutex m_displayLinkLock;
    std::unique_ptr<platform::DisplayLink> m_displayLink;
};

using QVPlayerItemPtr = std::shared_ptr<QVPlayerItem>;

} // namespace engine
