#pragma once

#include "engine/model/QVSource.h"

#include <QStringList>

#include <memory>

namespace engine {

// A sound file on the timeline: music (sub-kind 5) or a voice-over (6). Adds
// head and tail fades and the mapping between time on the clip (play time)
// and time in the file under the clip's speed key frames.
//
// Speed points are the entries of the key-frame speed list, in list order:
// each starts a speed (`value`) at a file time (`time`, seconds after the
// trim point). Before the first point the speed is 1; a speed below 0.01
// counts as 0.01.
//
// Main-thread model object, not thread-safe.
class QVAudioSource : public QVSource
{
public:
    static inline const QString kAudioTailTransitionDurationKey =
        QStringLiteral("audioTailTransitionDuration");
    static inline const QString kAudioHeadTransitionDurationKey =
        QStringLiteral("audioHeadTransitionDuration");
    static inline const QString kAudioHeadTransitionEnabledKey = QStringLiteral("audioHeadTransitionEnabled");
    static inline const QString kAudioTailTransitionEnabledKey = QStringLiteral("audioTailTransitionEnabled");
    static inline const QString kVolumeKey = QStringLiteral("volume");

    // A source for the file, its duration that of the file.
    static std::shared_ptr<QVAudioSource> sourceWithFilePath(const QString& path, bool isFetchData = true);
    // The sound file extensions the editor accepts.
    static QStringList supportedFileTypes();

    std::int32_t sourceType() const override { return AudioSource; }
    void initWithFilePath(const QString& path, bool isFetchData) override;
    void initWithDataInfo(const QVariantMap& info, const QString& projectPath, bool isFetchData) override;
    // The base entry with the fades; the switches as the texts "1" and "0".
    QVariantMap sourceInfo() const override;

    // With data: the player item's length; without: a probe of the file.
    void setUp(bool isFetchData) override;
    using QVSource::setUp;
    void fetchSourceData() override;

    // The length of file the clip plays.
    float durationWithoutPlaybackSpeed();
    // Clip time to file time and back.
    float videoTimeForPlayTime(float playTime);
    float playTimeForVideoTime(float videoTime);

    bool audioHeadTransitionEnabled() const { return m_audioHeadTransitionEnabled; }
    void setAudioHeadTransitionEnabled(bool enabled) { m_audioHeadTransitionEnabled = enabled; }
    bool audioTailTransitionEnabled() const { return m_audioTailTransitionEnabled; }
    void setAudioTailTransitionEnabled(bool enabled) { m_audioTailTransitionEnabled = enabled; }
    // Fade lengths in seconds; 0 means none.
    float audioHeadTransitionDuration() const { return m_audioHeadTransitionDuration; }
    void setAudioHeadTransitionDuration(float seconds) { m_audioHeadTransitionDuration = seconds; }
    float audioTailTransitionDuration() const { return m_audioTailTransitionDuration; }
    void setAudioTailTransitionDuration(float seconds) { m_audioTailTransitionDuration = seconds; }

protected:
    std::shared_ptr<QVSource> newInstance() const override;
    void copyInto(QVSource& copy) override;

private:
    bool m_audioHeadTransitionEnabled = false;
    bool m_audioTailTransitionEnabled = false;
    float m_audioHeadTransitionDuration = 0;
    float m_audioTailTransitionDuration = 0;
};

using QVAudioSourcePtr = std::shared_ptr<QVAudioSource>;

} // namespace engine
