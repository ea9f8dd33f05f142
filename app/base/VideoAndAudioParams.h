#pragma once

#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include <memory>

namespace app {

// One set of output choices: a container and, as texts, the video codec,
// resolution, frame rate, video bit rate, audio codec, sample rate, channel
// layout and audio bit rate, with a picture size. The texts are entries of
// the format catalogue's lists as the export dialogs show them; the set does
// not check them. A null text is an unset field.
//
// The set travels as an info dictionary whose keys it shares in name with
// the converter's parameter sets, so it can be handed across and rebuilt.
// `paramsCreateType` says how a set was made and stays out of the info
// dictionary and copies.
//
// Shared between its users through std::shared_ptr; main thread only.
class VideoAndAudioParams
{
public:
    static inline const QString kVideoParamsIDKey = QStringLiteral("kVideoParamsIDKey");
    static inline const QString kVideoParamsVideoFormartKey = QStringLiteral("kVideoParamsVideoFormartKey");
    static inline const QString kVideoParamsVideoSizeKey = QStringLiteral("kVideoParamsVideoSizeKey");
    static inline const QString kVideoParamsVideoCodesKey = QStringLiteral("kVideoParamsVideoCodesKey");
    static inline const QString kVideoParamsResolutionsKey = QStringLiteral("kVideoParamsResolutionsKey");
    static inline const QString kVideoParamsFrameRatesKey = QStringLiteral("kVideoParamsFrameRatesKey");
    static inline const QString kVideoParamsVideoBitRatesKey = QStringLiteral("kVideoParamsVideoBitRatesKey");
    static inline const QString kVideoParamsAudioCodesKey = QStringLiteral("kVideoParamsAudioCodesKey");
    static inline const QString kVideoParamsSampleRatesKey = QStringLiteral("kVideoParamsSampleRatesKey");
    static inline const QString kVideoParamsAudioChannelKey = QStringLiteral("kVideoParamsAudioChannelKey");
    static inline const QString kVideoParamsAudioBitRatesKey = QStringLiteral("kVideoParamsAudioBitRatesKey");

    // Every field unset, zero size.
    VideoAndAudioParams() = default;
    // A set read from an info dictionary (initWithInfo).
    explicit VideoAndAudioParams(const QVariantMap& info);
    virtual ~VideoAndAudioParams() = default;

    static std::shared_ptr<VideoAndAudioParams> defaultParams();

    // Fills the eleven dictionary fields from `info`: a missing key leaves
    // its field unset, a missing or unreadable size gives the zero size.
    void initWithInfo(const QVariantMap& info);
    // The info dictionary: the set fields and the size as "{w, h}" text.
    QVariantMap info() const;
    // A plain set (never a subclass) with the eleven dictionary fields.
    std::shared_ptr<VideoAndAudioParams> copy() const;

    QString paramsID() const { return m_paramsID; }
    void setParamsID(const QString& value) { m_paramsID = value; }
    QString paramsCreateType() const { return m_paramsCreateType; }
    void setParamsCreateType(const QString& value) { m_paramsCreateType = value; }
    // The container name ("MP4", "MOV", "MP3" ...).
    QString videoFormart() const { return m_videoFormart; }
    void setVideoFormart(const QString& value) { m_videoFormart = value; }
    QString video_codes() const { return m_video_codes; }
    void setVideo_codes(const QString& value) { m_video_codes = value; }
    // A resolution name ("Original", "HD 720P" ...) or a "{w, h}" size text.
    QString resolutions() const { return m_resolutions; }
    void setResolutions(const QString& value) { m_resolutions = value; }
    QString frame_rates() const { return m_frame_rates; }
    void setFrame_rates(const QString& value) { m_frame_rates = value; }
    // Kbps as decimal text.
    QString video_bitrates() const { return m_video_bitrates; }
    void setVideo_bitrates(const QString& value) { m_video_bitrates = value; }
    QString audio_codes() const { return m_audio_codes; }
    void setAudio_codes(const QString& value) { m_audio_codes = value; }
    // Hz as decimal text.
    QString sample_rates() const { return m_sample_rates; }
    void setSample_rates(const QString& value) { m_sample_rates = value; }
    // "Stereo" or "Mono".
    QString channels() const { return m_channels; }
    void setChannels(const QString& value) { m_channels = value; }
    // Kbps as decimal text.
    QString audio_bitrates() const { return m_audio_bitrates; }
    void setAudio_bitrates(const QString& value) { m_audio_bitrates = value; }
    QSizeF videoSize() const { return m_videoSize; }
    void setVideoSize(const QSizeF& value) { m_videoSize = value; }

private:
    struct TextField
    {
        const QString& key;
        QString VideoAndAudioParams::*field;
    };
    // The dictionary's text fields with their keys, in the dictionary's
    // order.
    static const TextField kTextFields[];

    QString m_paramsID;
    QString m_paramsCreateType;
    QString m_videoFormart;
    QString m_video_codes;
    QString m_resolutions;
    QString m_frame_rates;
    QString m_video_bitrates;
    QString m_audio_codes;
    QString m_sample_rates;
    QString m_channels;
    QString m_audio_bitrates;
    QSizeF m_videoSize = QSizeF(0, 0);
};

} // namespace app
