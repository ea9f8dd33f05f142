#pragma once

#include <QMap>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <cstdint>
#include <vector>

namespace engine {

// The engine's catalogue of output choices: containers with their video and
// audio codecs and extensions, audio-only formats, the frame sizes, frame
// rates, bit rates, sample rates and channel layouts offered for a codec, the
// input extensions the application accepts, default settings per container,
// recommended bit rates and quality levels, and presets for playback devices
// and sharing sites.
//
// Every name is a plain text that doubles as display name and key ("MP4",
// "H264", "Android  Generic" with two blanks) and is compared exactly unless an
// operation says it upper-cases first. Sizes travel in the platform's size text
// ("{1920, 1080}"), rates as decimal texts, channel layouts as "Mono" and
// "Stereo". A name the catalogue does not know gives an empty answer.
//
// The tables are built by the constructor and never change, so every member
// may be called from any thread; results are new values.
class QVConvertManager
{
public:
    // The default settings of a container, under these keys.
    static inline const QString kEncodeInfoVideoCodec = QStringLiteral("EncodeInfoVideoCodec");
    static inline const QString kEncodeInfoVideoSize = QStringLiteral("EncodeInfoVideoSize");
    static inline const QString kEncodeInfoVideoBitRate = QStringLiteral("EncodeInfoVideoBitRate");
    static inline const QString kEncodeInfoFrameRate = QStringLiteral("EncodeInfoFrameRate");
    static inline const QString kEncodeInfoAudioCodec = QStringLiteral("EncodeInfoAudioCodec");
    static inline const QString kEncodeInfoAudioBitRate = QStringLiteral("EncodeInfoAudioBitRate");
    static inline const QString kEncodeInfoSample = QStringLiteral("EncodeInfoSample");
    static inline const QString kEncodeInfoChannels = QStringLiteral("EncodeInfoChannels");
    static inline const QString kEncodeInfoFileExtension = QStringLiteral("EncodeInfoFileExtension");

    // One row of a codec table: codecs allowed (the first is the default) and
    // the file extension.
    struct FormatEntry
    {
        QStringList videoCodecs;
        QStringList audioCodecs;
        QString extension;
    };

    // Two shared instances with equal content, one per accessor; most callers
    // use deafultManager().
    static QVConvertManager& deafultManager();
    static QVConvertManager& defaultManager();

    QVConvertManager();

    // --- Containers, codecs and extensions ---
    const QMap<QString, FormatEntry>& formatDict() const { return m_formatDict; }
    // The 17 container names, in the order the table lists them.
    QStringList videoFormat() const;
    QStringList videoCodecWithFormat(const QString& format) const;
    QStringList audioCodecWithFormat(const QString& format) const;
    QString videoExtension(const QString& format) const;
    // The 13 audio-only formats.
    QStringList audioFormat() const;
    // "wv" for "WavPack", else the text in lower case.
    QString audioExtension(const QString& name) const;
    // Input extensions: every container's (duplicates kept), then "rm" and
    // "mkv" when missing, then "rmvb", "webm", "asf", "dat".
    QStringList supportVideoExtensions() const;
    QStringList supportAudioExtensions() const;

    // FFmpeg's symbolic name of a catalogue codec or audio format ("H264" ->
    // "h264", "Apple ProRes 422 HQ" -> "prores", "WavPack" -> "wavpack");
    // empty for a name the catalogue does not know.
    static QString ffmpegCodecName(const QString& codec);
    // Whether this machine's FFmpeg can encode the codec, found by its
    // symbolic name as an encoder name or as a codec.
    static bool hasEncoderForCodec(const QString& codec);

    // --- Choices offered for a codec ---
    bool canSupportCustomSize(const QString& videoCodec) const;
    bool canSupportCustomFrameRate(const QString& videoCodec) const;
    // The container test here is exact ("swf" is not "SWF").
    QStringList videoSizes(const QString& videoCodec, const QString& format) const;
    QStringList videoFrameRates(const QString& videoCodec) const;
    // The container test here upper-cases first.
    QStringList videoBitRates(const QString& videoCodec, const QString& format) const;
    QStringList audioBitRates() const;
    QStringList sampleRates(const QString& audioCodec) const;
    QStringList sampleRateWithAudioCodec(const QString& audioCodec, const QString& format) const;
    QStringList channels(const QString& audioCodec) const;

    // Default settings of a container or an audio format under the
    // kEncodeInfo keys; a list (QStringList) stands where the codec allows no
    // free choice. Empty for any other name.
    QVariantMap defalutConfigurationInfoWithFormat(const QString& name) const;
    // The catalogue's container name for an input file whose video codec the
    // converter's probe named `videoCodec`.
    QString fetchVideoFormatWithPath(const QString& path, const QString& videoCodec) const;

    // --- Bit rates and quality levels (0 lowest .. 3 highest) ---
    std::int64_t videoBitRateWithExportSize(const QSizeF& size, float fps, int quailty) const;
    // Megabytes of a file of that length at those rates.
    float caculateExportingFileSizeWithVideoBiteRate(float videoKbps, float audioKbps, float duration) const;
    // Video kbps that fills `totalSize` megabytes.
    float recommendBitRateWithTotalSize(float totalSize, float duration, float audioKbps) const;
    int qualityWithFormatType(const QString& name, float kbps, const QString& codec) const;
    float KbpsFromQuality(int quality, const QString& name, const QString& codec) const;
    float KbpsFromQuality(int quality, const QString& format) const;

    // --- Device and site presets ---
    const QMap<QString, FormatEntry>& sharedWebsiteDict() const { return m_sharedWebsiteDict; }
    const QMap<QString, FormatEntry>& deviceDict() const { return m_deviceDict; }
    // Never filled.
    QStringList supportDevices() const { return {}; }
    // "Mobile", "TV", "Other".
    QStringList getSupportDevices() const;
    QStringList supportDevicesWithClassName(const QString& className) const;
    QString classNameForDevcieName(const QString& device) const;
    QStringList mobileDevices() const;
    QStringList desktopDevices() const;
    QStringList otherDevcies() const;
    QStringList deviceClassArray() const { return getSupportDevices(); }

    QStringList videoCodeCWithDeviceName(const QString& device) const;
    QStringList videoSizeWithDevcieName(const QString& device) const;
    QStringList videoFPSWithDevcieName(const QString& device) const;
    QStringList videoKbpsWithDevcieName(const QString& device) const;
    QStringList audioCodeCWithDevcieName(const QString& device) const;
    QStringList audioChannelWithDevcieName(const QString& device) const;
    QStringList audioSampleRateWithDevcieName(const QString& device) const;
    QStringList audioKbpsWithDevcieName(const QString& device) const;
    // Two aspect texts: "9:16" for "Instagram" and "Tiktok", else "4:3"; then
    // "16:9".
    QStringList propertionFromName(const QString& name) const;

private:
    void addFormat(const QString& name, QStringList video, QStringList audio, const QString& extension);

    QMap<QString, FormatEntry> m_formatDict;
    QStringList m_formatOrder;
    QMap<QString, FormatEntry> m_sharedWebsiteDict;
    QMap<QString, FormatEntry> m_deviceDict;
};

} // namespace engine
