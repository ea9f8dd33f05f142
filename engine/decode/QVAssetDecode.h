#pragma once

#include "engine/decode/AudioMerge.h"
#include "engine/decode/QVAudioFrame.h"
#include "engine/decode/QVPixelBufferFrame.h"
#include "engine/model/QVKeyFramesPoint.h"

#include "platform/media/AssetReader.h"

#include <QList>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace soundtouch {
class SoundTouch;
}

namespace engine {

// Reads one clip that plays forward for an export, from its start to its
// end, with the platform's asset reader. For each output frame time it hands
// out the source picture that belongs to that time under the clip's speed
// curve (repeating a picture when the output runs faster than the source,
// skipping pictures when it runs slower), and it hands out the sound as
// 16-bit mono PCM whose tempo follows the curve, regrouped into frames of
// `audioFrameSize` samples.
//
// The export's calling order: open; setOutoutFPS, setSeekTime (where the
// used part starts), setSpeeds, setAudioLastPosition (where it ends), start;
// then per output frame setCurrentTime and readNextVideoDataAndIsFinished,
// and readNextAudioWithMaxTime(0.2) until isStopDecode. Reading is strictly
// forward: no seek once started.
//
// Not thread-safe: one queue uses a reader at a time; video and audio reads
// may alternate on it.
class QVAssetDecode
{
public:
    // A reader of the file whose pictures come at `outputSize` (zero: the
    // shown size) and whose sound is regrouped at `sampleRate` into frames of
    // `audioFrameSize` samples; null when the file is refused (no path, a
    // ".3gp" file in any case, a file the platform reader does not open,
    // shorter than 0.1 s, or a picture of an abnormal size).
    static std::unique_ptr<QVAssetDecode> initWithFilePath(const QString& filePath, const QSizeF& outputSize,
                                                           std::int64_t sampleRate, int audioFrameSize);
    static std::unique_ptr<QVAssetDecode> initWithFilePath(const QString& filePath, std::int64_t sampleRate,
                                                           int audioFrameSize);
    ~QVAssetDecode();
    QVAssetDecode(const QVAssetDecode&) = delete;
    QVAssetDecode& operator=(const QVAssetDecode&) = delete;

    // Limit what is read, only before reading starts: from `seconds` to the
    // end, or the given range.
    void setSeekTime(float seconds);
    void setTimeRange(double start, double duration);
    void start();
    void stop();

    // The picture for the play time `currentTime`: the one handed out last
    // again while the target video time is not later than its time, else the
    // first picture at or after the target. Sets `*finished` (never clears
    // it) once the reader has completed, which takes its pictures and its
    // sound both read to the end; the picture handed out last (or none) when
    // nothing new comes.
    QVPixelBufferFramePtr readNextVideoDataAndIsFinished(bool* finished);
    // Gathers sound until `maxTime` seconds are read or the sound ends, and
    // regroups it into frames of audioFrameSize samples.
    QList<QVAudioFramePtr> readNextAudioWithMaxTime(float maxTime);
    // The next piece of sound as frames, empty once past
    // audioLastPosition; nothing when no sound is left or the reader is not
    // reading.
    std::optional<QList<QVAudioFramePtr>> readNextAudioData();

    // Play time (seconds from the clip's start) and video time (seconds of
    // the file) under the speed curve.
    float videoTimeForPlayTime(float playTime) const;
    float playTimeForVideoTime(float videoTime) const;
    // The curve's speed at a video time, without a lower limit.
    float fetchSpeedWithVideoTime(float videoTime) const;

    // The frame of a picture sample; null without a picture.
    QVPixelBufferFramePtr
    pixelBufferFrame(const std::optional<platform::media::AssetReaderVideoSample>& sample) const;
    // The next picture as a frame.
    QVPixelBufferFramePtr fetchPixelBuffer();

    float audioSpeed() const { return m_audioSpeed; }
    bool isStopDecode() const { return m_isStopDecode; }
    float duration() const { return m_duration; }
    float inputFPS() const { return m_inputFPS; }
    float outoutFPS() const { return m_outoutFPS; }
    void setOutoutFPS(float fps) { m_outoutFPS = fps; }
    float currentTime() const { return m_currentTime; }
    void setCurrentTime(float playTime) { m_currentTime = playTime; }
    // Video time after which the sound stops; 0: none.
    float audioLastPosition() const { return m_audioLastPosition; }
    void setAudioLastPosition(float videoTime) { m_audioLastPosition = videoTime; }
    std::int32_t orientation() const { return m_orientation; }
    std::int32_t audioFrameSize() const { return m_audioFrameSize; }
    QString trackId() const { return m_trackId; }
    void setTrackId(const QString& trackId) { m_trackId = trackId; }
    // Speed points in ascending time: `time` a video time where `value`, a
    // speed, starts.
    const QList<QVKeyFramesPointPtr>& speeds() const { return m_speeds; }
    void setSpeeds(const QList<QVKeyFramesPointPtr>& speeds) { m_speeds = speeds; }
    QString filePath() const { return m_filePath; }
    const platform::media::AssetReader& reader() const { return *m_reader; }
    const QVPixelBufferFramePtr& pixelFrame() const { return m_pixelFrame; }
    const AudioMerge& audioMerge() const { return m_audioMerge; }
    // Made on the first slowed-down sound.
    const AudioMerge* dealMerge() const { return m_dealMerge.get(); }
    std::int64_t sampleRate() const { return m_sampleRate; }
    QSizeF videoSize() const { return m_videoSize; }

private:
    QVAssetDecode();
    bool isReading() const;
    // Start of the reader's range, 0 when not finite.
    float rangeStart() const;
    QList<QVAudioFramePtr> tempoChangedFrames(const QByteArray& samples, float position, float duration);

    float m_audioSpeed = 1;
    std::unique_ptr<soundtouch::SoundTouch> m_tempoChanger;
    bool m_isStopDecode = false;
    float m_duration = 0;
    float m_inputFPS = 0;
    float m_outoutFPS = 0;
    float m_currentTime = 0;
    float m_audioLastPosition = 0;
    std::int32_t m_orientation = 0;
    std::int32_t m_audioFrameSize = 0;
    QString m_trackId;
    QList<QVKeyFramesPointPtr> m_speeds;
    QString m_filePath;
    std::unique_ptr<platform::media::AssetReader> m_reader;
    QVPixelBufferFramePtr m_pixelFrame;
    AudioMerge m_audioMerge;
    std::unique_ptr<AudioMerge> m_dealMerge;
    std::int64_t m_sampleRate = 0;
    QSizeF m_videoSize;
};

} // namespace engine
