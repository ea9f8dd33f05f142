#pragma once

#include "app/base/VideoAndAudioParams.h"

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <cstdint>
#include <limits>
#include <memory>

namespace app {

// One set of media parameters of the converter: container, video codec,
// size preset, frame rate, bit rates and sound. The same type is a job's
// input set (what probing found in the source), a job's output set (what the
// transcoder is given), the global output setting and every converter preset.
// It travels as a 22-key info dictionary, stored in the job list and the
// preset file; two sets count as equal when their signatures
// (allValuesInfoString) are equal texts.
//
// The identifier and the video codec live in the base's `paramsID` and
// `videoFormart`, whose dictionary keys the two share in name; in this set
// `videoFormart` names the codec ("H264"), not the container.
//
// Video bit rates are kbps: 0 is "Auto" (worked out from the output size
// when a job starts) and kSourceVideoBitRate stands for the source's own
// rate; a starting job replaces either with the number it uses.
//
// Shared through std::shared_ptr by the jobs, the queue and the preset store;
// main thread only.
class VideoParams : public VideoAndAudioParams
{
public:
    static inline const QString kVideoParamsTitleKey = QStringLiteral("kVideoParamsTitleKey");
    static inline const QString kVideoParamsTypeKey = QStringLiteral("kVideoParamsTypeKey");
    static inline const QString kVideoParamsQualityIndexKey = QStringLiteral("kVideoParamsQualityIndexKey");
    static inline const QString kVideoParamsFilePathKey = QStringLiteral("kVideoParamsFilePathKey");
    static inline const QString kVideoParamsFileTypehKey = QStringLiteral("kVideoParamsFileTypehKey");
    static inline const QString kVideoParamsDurationKey = QStringLiteral("kVideoParamsDurationKey");
    static inline const QString kVideoParamsFileSizeKey = QStringLiteral("kVideoParamsFileSizeKey");
    static inline const QString kVideoParamsLRCFilePathKey = QStringLiteral("kVideoParamsLRCFilePathKey");
    static inline const QString kVideoParamsSupportVideoKey = QStringLiteral("kVideoParamsSupportVideoKey");
    static inline const QString kVideoParamsVideoSizeQualityKey =
        QStringLiteral("kVideoParamsVideoSizeQualityKey");
    static inline const QString kVideoParamsCustomVideoSizeKey =
        QStringLiteral("kVideoParamsCustomVideoSizeKey");
    static inline const QString kVideoParamsCanAdjustVideoSizeKey =
        QStringLiteral("kVideoParamsCanAdjustVideoSizeKey");
    static inline const QString kVideoParamsFPSKey = QStringLiteral("kVideoParamsFPSKey");
    static inline const QString kVideoParamsVideoBitRateKey = QStringLiteral("kVideoParamsVideoBitRateKey");
    static inline const QString kVideoParamsSupportAudioKey = QStringLiteral("kVideoParamsSupportAudioKey");
    static inline const QString kVideoParamsAudioFormartKey = QStringLiteral("kVideoParamsAudioFormartKey");
    static inline const QString kVideoParamsNumberOfChannelsKey =
        QStringLiteral("kVideoParamsNumberOfChannelsKey");
    static inline const QString kVideoParamsAudioChannelsKey = QStringLiteral("kVideoParamsAudioChannelsKey");
    static inline const QString kVideoParamsSampleRateKey = QStringLiteral("kVideoParamsSampleRateKey");
    static inline const QString kVideoParamsAudioBitRateKey = QStringLiteral("kVideoParamsAudioBitRateKey");

    // The video bit rate that stands for the source's own (entered as -1,
    // shown as "Original KBPS").
    static constexpr std::uint64_t kSourceVideoBitRate = std::numeric_limits<std::uint64_t>::max();

    // The defaults: "Original" size, MP4 with H264 and AAC stereo at 44100 Hz
    // and 128 kbps, 30 fps, bit rate Auto, the default converter folder and
    // a fresh identifier.
    VideoParams();
    // The defaults with a title and a container.
    VideoParams(QString title, QString fileType);

    static std::shared_ptr<VideoParams> defaultParams();
    // The defaults for a container: its name as type and the first video and
    // audio codec the catalogue lists for it.
    static std::shared_ptr<VideoParams> defaultParamsForFileType(const QString& fileType);
    // The defaults with `filePath`.
    static std::shared_ptr<VideoParams> initWithFilePath(const QString& filePath);
    // A set read from an info dictionary; null when `info` holds no
    // dictionary.
    static std::shared_ptr<VideoParams> videoParamsWithInfo(const QVariant& info);

    // A new set with all 22 fields; one without an identifier gets a fresh
    // one.
    std::shared_ptr<VideoParams> copy() const;
    // Overwrites the fields from an info dictionary as videoParamsWithInfo
    // reads it, except that the custom size stays unless the dictionary's
    // size preset is "Custom".
    void updateWithInfo(const QVariantMap& info);
    // The 22-key info dictionary.
    QVariantMap info() const;

    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    // The stored identifier ("yyyyMMddHHmmss"), or a fresh one, not stored,
    // when none is.
    QString paramsID() const;
    // Format presets: the container ("MP4"); device presets: the device
    // ("iPhone").
    QString paramsType() const { return m_paramsType; }
    void setParamsType(const QString& type) { m_paramsType = type; }
    // The level of default bit rates: 0 high, 1 medium, 2 low.
    std::int64_t qualityIndex() const { return m_qualityIndex; }
    void setQualityIndex(std::int64_t index) { m_qualityIndex = index; }
    // Input set: the source file; output set and global setting: the output
    // folder; after a successful conversion: the written file.
    QString filePath() const { return m_filePath; }
    void setFilePath(const QString& filePath) { m_filePath = filePath; }
    // The container in upper case ("MP4", "MOV", "MKV").
    QString fileType() const { return m_fileType; }
    void setFileType(const QString& fileType) { m_fileType = fileType; }
    // Seconds (input set).
    float duration() const { return m_duration; }
    void setDuration(float seconds) { m_duration = seconds; }
    // Bytes (input set).
    std::uint64_t fileSize() const { return m_fileSize; }
    void setFileSize(std::uint64_t bytes) { m_fileSize = bytes; }
    // A subtitle or lyric file; kept, not converted.
    QString lrcFilePath() const { return m_lrcFilePath; }
    void setLrcFilePath(const QString& path) { m_lrcFilePath = path; }
    bool supportVideo() const { return m_supportVideo; }
    void setSupportVideo(bool value) { m_supportVideo = value; }
    // The size preset, a ResolutionPresets::Preset (0 "Original" .. 7
    // "Custom"); anything outside those gives "Original".
    std::int32_t quality() const { return m_quality; }
    void setQuality(std::int32_t quality);
    // The output size of "Custom"; in an input set, the probed picture size.
    QSizeF customVideoSize() const { return m_customVideoSize; }
    void setCustomVideoSize(const QSizeF& size) { m_customVideoSize = size; }
    bool canAdjustSize() const { return m_canAdjustSize; }
    void setCanAdjustSize(bool value) { m_canAdjustSize = value; }
    float fps() const { return m_fps; }
    void setFps(float fps) { m_fps = fps; }
    // Kbps; 0 is "Auto", kSourceVideoBitRate the source's own.
    std::uint64_t videoBitRate() const { return m_videoBitRate; }
    void setVideoBitRate(std::uint64_t kbps) { m_videoBitRate = kbps; }
    bool supportAudio() const { return m_supportAudio; }
    void setSupportAudio(bool value) { m_supportAudio = value; }
    // The audio codec ("AAC", "MP3").
    QString audioFormart() const { return m_audioFormart; }
    void setAudioFormart(const QString& codec) { m_audioFormart = codec; }
    // The channel layout ("Stereo", "Mono").
    QString audioChannel() const { return m_audioChannel; }
    void setAudioChannel(const QString& layout) { m_audioChannel = layout; }
    // Kept, not handed to the transcoder.
    std::uint64_t numberOfChannels() const { return m_numberOfChannels; }
    void setNumberOfChannels(std::uint64_t count) { m_numberOfChannels = count; }
    // Hz.
    std::uint64_t sampleRate() const { return m_sampleRate; }
    void setSampleRate(std::uint64_t hz) { m_sampleRate = hz; }
    // Kbps.
    std::uint64_t audioBitRate() const { return m_audioBitRate; }
    void setAudioBitRate(std::uint64_t kbps) { m_audioBitRate = kbps; }

    // "{w, h}" for "Custom", else the size preset's name.
    QString videoQualityString() const;
    // One line for labels: "MP4(H264, AAC, 16000kps)", "MP4(H264, AAC, Auto)".
    QString description() const;
    // The signature two sets are compared by: type, container, codecs, size,
    // frame rate, bit rates and sound; not the title, identifier, paths or
    // flags.
    QString allValuesInfoString() const;

    // Whether the video codec takes any size (all but "H263").
    bool supportCustomOutputSize() const;
    // The size choices: "Original" to "320P", or the catalogue's fixed sizes
    // as "{w, h}" for a codec that takes no other.
    QStringList supportSizes() const;
    // The size choices worth offering for a source of `size`.
    QStringList supportSizesForVideoSize(const QSizeF& size) const;
    // The output picture size for a source of `size`: the source's own for
    // "Original", the custom size for "Custom", otherwise the source scaled
    // to the preset's shorter side.
    QSizeF outputSizeForVideoSize(const QSizeF& size) const;

    // The default bit rate of this size preset at this set's quality level,
    // as decimal kbps; empty when the size cannot be rated.
    QString defaultVideoKPS() const;
    QString defaultVideoKPSForQualityIndex(std::uint64_t qualityIndex) const;
    // The smallest bit rate the catalogue lists for the codec and container
    // that is not below the rate it recommends for `size` at this frame rate
    // and quality level (the largest listed when all are below); empty for
    // an area below 10.
    QString defaultVideoKPSForVideoSize(const QSizeF& size, std::uint64_t qualityIndex) const;

private:
    // The reading rules of videoParamsWithInfo; `keepCustomSize` for
    // updateWithInfo.
    void readInfo(const QVariantMap& info, bool keepCustomSize);

    QString m_title;
    QString m_paramsType;
    std::int64_t m_qualityIndex = 0;
    QString m_filePath;
    QString m_fileType;
    float m_duration = 0;
    std::uint64_t m_fileSize = 0;
    QString m_lrcFilePath;
    bool m_supportVideo = true;
    std::int32_t m_quality = 0;
    QSizeF m_customVideoSize = QSizeF(0, 0);
    bool m_canAdjustSize = true;
    float m_fps = 30.0f;
    std::uint64_t m_videoBitRate = 0;
    bool m_supportAudio = true;
    QString m_audioFormart;
    QString m_audioChannel;
    std::uint64_t m_numberOfChannels = 1;
    std::uint64_t m_sampleRate = 44100;
    std::uint64_t m_audioBitRate = 128;
};

} // namespace app
