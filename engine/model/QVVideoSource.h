#pragma once

#include "engine/model/QVSource.h"

#include <functional>

namespace engine {

// A movie file used as a clip or as an overlay video. Besides the base
// source it knows how the clip's play time maps onto the media's time when
// the clip plays at a speed or along a speed curve (the speed key frames of
// its parameter), which the decoder, preview and export ask for every frame;
// it can play backwards, fade its sound in and out, name the embedded
// subtitle track to show, and have its sound split off.
//
// Main-thread model object; the picture callbacks are described below.
class QVVideoSource : public QVSource
{
public:
    using ImageHandler = std::function<void(const QImage& image)>;

    static inline const QString kIsRewindKey = QStringLiteral("isRewind");
    static inline const QString kSpeedKey = QStringLiteral("speed");
    static inline const QString kSubtitleTrackKey = QStringLiteral("subtitleTrack");
    static inline const QString kIsSeparateAudioKey = QStringLiteral("isSeparateAudio");
    static inline const QString kAudioTailTransitionDurationKey =
        QStringLiteral("audioTailTransitionDuration");
    static inline const QString kAudioHeadTransitionDurationKey =
        QStringLiteral("audioHeadTransitionDuration");
    static inline const QString kAudioHeadTransitionEnabledKey = QStringLiteral("audioHeadTransitionEnabled");
    static inline const QString kAudioTailTransitionEnabledKey = QStringLiteral("audioTailTransitionEnabled");

    // A video source for the file: with `isFetchData` its player item is made
    // at once (the clip then lasts as long as the media), otherwise a quick
    // probe gives the length and size and the item is made on first use.
    static std::shared_ptr<QVVideoSource> sourceWithFilePath(const QString& path, bool isFetchData = true);

    void initWithFilePath(const QString& path, bool isFetchData) override;
    // The stored clip length wins over what the media says.
    void initWithDataInfo(const QVariantMap& info, const QString& projectPath, bool isFetchData) override;
    QVariantMap sourceInfo() const override;
    std::int32_t sourceType() const override { return VideoSource; }

    void setUp(bool isFetchData) override;
    void fetchSourceData() override;

    bool isRewind() const { return m_isRewind; }
    // Playing backwards always runs at speed 1 (the clip's length follows).
    void setIsRewind(bool rewind);
    QString subtitleTrack() const { return m_subtitleTrack; }
    // Observers of "isRewind" and "subtitleTrack" hear every set.
    void setSubtitleTrack(const QString& track);
    bool isSeparateAudio() const { return m_isSeparateAudio; }
    void setIsSeparateAudio(bool separate) { m_isSeparateAudio = separate; }
    bool audioHeadTransitionEnabled() const { return m_audioHeadTransitionEnabled; }
    void setAudioHeadTransitionEnabled(bool enabled) { m_audioHeadTransitionEnabled = enabled; }
    bool audioTailTransitionEnabled() const { return m_audioTailTransitionEnabled; }
    void setAudioTailTransitionEnabled(bool enabled) { m_audioTailTransitionEnabled = enabled; }
    float audioHeadTransitionDuration() const { return m_audioHeadTransitionDuration; }
    void setAudioHeadTransitionDuration(float seconds) { m_audioHeadTransitionDuration = seconds; }
    float audioTailTransitionDuration() const { return m_audioTailTransitionDuration; }
    void setAudioTailTransitionDuration(float seconds) { m_audioTailTransitionDuration = seconds; }
    // The player item's frame rate.
    float fps();

    // --- Time mapping (seconds) ---

    // The media time shown `playTime` seconds after the clip's start. Before
    // the first speed point the media plays at speed 1; each point's speed
    // holds until the next point (speeds of 0 or less count as 0.01).
    float videoTimeForPlayTime(float playTime);
    // The inverse: the play time at which media time `videoTime` shows.
    float playTimeForVideoTime(float videoTime);
    // The length of media the clip covers.
    float durationWithoutPlaybackSpeed();
    float framesDuration() { return durationWithoutPlaybackSpeed(); }
    // The clip plays all the media after its trim point.
    void resetDuration();
    // Scales the times of the transform key frames, as a speed change does.
    void modifyKeyFramesPositionWhenSpeedChange(double factor);

    // --- Pictures ---

    // The picture at time 0 fitted into 120 x 120, also kept as the
    // thumbnail; `handler` runs on the main thread with it or a null image.
    void fetchVideoThumbnailComplete(ImageHandler handler);
    // The picture at a media time fitted into `size`; `handler` runs on the
    // thread that decoded it, with a null image when there is none.
    void fetchVideoImageWithTime(double time, const QSizeF& size, ImageHandler handler);

    static QStringList supportedFileTypes();

protected:
    std::shared_ptr<QVSource> newInstance() const override;
    void copyInto(QVSource& copy) override;
    void didMakePlayerItem(const SourcePlayerItemPtr& item) override;

private:
    bool m_isRewind = false;
    QString m_subtitleTrack;
    bool m_isSeparateAudio = false;
    bool m_audioHeadTransitionEnabled = false;
    bool m_audioTailTransitionEnabled = false;
    float m_audioHeadTransitionDuration = 0;
    float m_audioTailTransitionDuration = 0;
};

} // namespace engine
