#include "engine/model/QVConvertManager.h"

#include "platform/foundation/GeometryText.h"
#include "platform/media/Encoders.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

const QStringList kAudioFormats = {"MP3", "WMA", "FLAC", "AAC", "M4A",  "OGG",    "MP2",
                                   "WAV", "AMR", "AU",   "M4B", "AIFF", "WavPack"};

// Codecs that take only the MPEG frame rates and no custom rate.
bool isMpegVideo(const QString& codec)
{
    return codec == QLatin1String("MPEG1VIDEO") || codec == QLatin1String("MPEG2VIDEO");
}

bool isAmr(const QString& codec)
{
    return codec == QLatin1String("AMR_NB") || codec == QLatin1String("AMR_WB") ||
           codec == QLatin1String("AMR");
}

QString sizeText(int width, int height)
{
    return platform::stringFromSize(QSizeF(width, height));
}

} // namespace

QVConvertManager& QVConvertManager::deafultManager()
{
    static QVConvertManager manager;
    return manager;
}

QVConvertManager& QVConvertManager::defaultManager()
{
    static QVConvertManager manager;
    return manager;
}

QVConvertManager::QVConvertManager()
{
    const QStringList mp4Video = {"H264", "H265", "MPEG-4"};
    addFormat("MP4", mp4Video, {"AAC"}, "mp4");
    addFormat("MOV", mp4Video, {"AAC", "MP3"}, "mov");
    addFormat("M4V", mp4Video, {"AAC"}, "m4v");
    addFormat("MKV", {"H264", "MPEG-4"}, {"AAC", "AC-3", "MP3"}, "mkv");
    addFormat("WMV", {"WMV2"}, {"WMAV2", "WMAV1"}, "wmv");
    addFormat("AVI", {"H264", "MPEG-4"}, {"MPEG Audio"}, "avi");
    addFormat("FLV", {"FLV1", "H264"}, {"MP3"}, "flv");
    addFormat("F4V", {"H264"}, {"AAC"}, "f4v");
    addFormat("TS", {"H264", "MPEG2"}, {"MPEG Audio"}, "ts");
    addFormat("MPEG-2", {"MPEG2"}, {"MPEG Audio"}, "mpeg");
    addFormat("MPEG-2 H263", {"H263"}, {"AAC"}, "avi");
    addFormat("Apple ProRes",
              {"Apple ProRes 422", "Apple ProRes 422 HQ", "Apple ProRes 422 LT", "Apple ProRes 422 Proxy"},
              {"Linear PCM"}, "mov");
    addFormat("3GP", {"H263", "MPEG-4"}, {"AMR_NB"}, "3gp");
    addFormat("VOB", {"MPEG2"}, {"AC3"}, "vob");
    addFormat("SWF", {"FLV1", "MJPEG"}, {"MP3"}, "swf");
    addFormat("MPG", {"MPEG1VIDEO", "MPEG2VIDEO"}, {"MP2"}, "mpg");
    addFormat("MTS", {"H264"}, {"AC3"}, "mts");

    for (const char* site :
         {"Youtube", "Vimeo", "Twitter", "Skype", "Instagram", "FaceBook", "Bilibili", "WeChat"})
        m_sharedWebsiteDict.insert(site, {mp4Video, {"AAC"}, "mp4"});
    for (const char* device : {"iPhone", "Bilibili"})
        m_deviceDict.insert(device, {mp4Video, {"AAC"}, "mp4"});
    for (const char* device : {"Vimeo", "Youtube"})
        m_deviceDict.insert(device, {{"H264"}, {"AAC"}, "mp4"});
}

void QVConvertManager::addFormat(const QString& name, QStringList video, QStringList audio,
                                 const QString& extension)
{
    m_formatDict.insert(name, {std::move(video), std::move(audio), extension});
    m_formatOrder << name;
}

QStringList QVConvertManager::videoFormat() const
{
    return m_formatOrder;
}

QStringList QVConvertManager::videoCodecWithFormat(const QString& format) const
{
    return m_formatDict.value(format).videoCodecs;
}

QStringList QVConvertManager::audioCodecWithFormat(const QString& format) const
{
    return m_formatDict.value(format).audioCodecs;
}

QString QVConvertManager::videoExtension(const QString& format) const
{
    return m_formatDict.value(format).extension;
}

QStringList QVConvertManager::audioFormat() const
{
    return kAudioFormats;
}

QString QVConvertManager::audioExtension(const QString& name) const
{
    return name == QLatin1String("WavPack") ? QStringLiteral("wv") : name.toLower();
}

QStringList QVConvertManager::supportVideoExtensions() const
{
    QStringList extensions;
    for (const QString& format : videoFormat()) {
        const QString extension = videoExtension(format);
        if (!extension.isEmpty())
            extensions << extension;
    }
    for (const char* extension : {"rm", "mkv"}) {
        if (!extensions.contains(QLatin1String(extension)))
            extensions << extension;
    }
    extensions << "rmvb"
               << "webm"
               << "asf"
               << "dat";
    return extensions;
}

QStringList QVConvertManager::supportAudioExtensions() const
{
    QStringList extensions;
    for (const QString& format : audioFormat())
        extensions << audioExtension(format);
    return extensions;
}

QString QVConvertManager::ffmpegCodecName(const QString& codec)
{
    static const QHash<QString, QString> names = {
        {"H264", "h264"},
        {"H265", "hevc"},
        {"MPEG-4", "mpeg4"},
        {"WMV2", "wmv2"},
        {"FLV1", "flv1"},
        {"MPEG2", "mpeg2video"},
        {"H263", "h263"},
        {"Apple ProRes 422", "prores"},
        {"Apple ProRes 422 HQ", "prores"},
        {"Apple ProRes 422 LT", "prores"},
        {"Apple ProRes 422 Proxy", "prores"},
        {"MJPEG", "mjpeg"},
        {"MPEG1VIDEO", "mpeg1video"},
        {"MPEG2VIDEO", "mpeg2video"},
        {"AAC", "aac"},
        {"MP3", "mp3"},
        {"AC-3", "ac3"},
        {"AC3", "ac3"},
        {"WMAV2", "wmav2"},
        {"WMAV1", "wmav1"},
        {"MPEG Audio", "mp2"},
        {"MP2", "mp2"},
        {"Linear PCM", "pcm_s16le"},
        {"AMR_NB", "amr_nb"},
        {"AMR_WB", "amr_wb"},
        // Audio-only formats name their usual codec.
        {"WMA", "wmav2"},
        {"FLAC", "flac"},
        {"M4A", "aac"},
        {"OGG", "vorbis"},
        {"WAV", "pcm_s16le"},
        {"AMR", "amr_nb"},
        {"AU", "pcm_s16be"},
        {"M4B", "aac"},
        {"AIFF", "pcm_s16be"},
        {"WavPack", "wavpack"},
    };
    return names.value(codec);
}

bool QVConvertManager::hasEncoderForCodec(const QString& codec)
{
    const QString name = ffmpegCodecName(codec);
    // Most symbolic names are codecs whose encoders bear other names
    // ("h264" is encoded by "libx264").
    return platform::media::hasEncoderNamed(name) || platform::media::hasEncoderForCodec(name);
}

bool QVConvertManager::canSupportCustomSize(const QString& videoCodec) const
{
    return videoCodec != QLatin1String("H263");
}

bool QVConvertManager::canSupportCustomFrameRate(const QString& videoCodec) const
{
    return !isMpegVideo(videoCodec);
}

QStringList QVConvertManager::videoSizes(const QString& videoCodec, const QString& format) const
{
    if (videoCodec == QLatin1String("H263")) {
        QStringList sizes = {sizeText(128, 96), sizeText(176, 144)};
        if (format != QLatin1String("3GP"))
            sizes << sizeText(352, 288) << sizeText(704, 576) << sizeText(1408, 1152);
        return sizes;
    }
    QStringList sizes;
    if (format != QLatin1String("SWF") && format != QLatin1String("MPG"))
        sizes << sizeText(320, 480) << sizeText(480, 320);
    sizes << sizeText(720, 1280) << sizeText(1280, 720) << sizeText(1080, 1920) << sizeText(1920, 1080)
          << sizeText(2160, 3840) << sizeText(3840, 2160);
    return sizes;
}

QStringList QVConvertManager::videoFrameRates(const QString& videoCodec) const
{
    if (videoCodec.isEmpty())
        return {};
    if (isMpegVideo(videoCodec) || videoCodec == QLatin1String("MPEG2"))
        return {"24", "25", "30"};
    return {"16", "20", "24", "25", "27", "28", "30"};
}

QStringList QVConvertManager::videoBitRates(const QString& videoCodec, const QString& format) const
{
    // 258, not 256: the table has always offered it so.
    QStringList rates = {"128", "258", "384", "512", "768", "1200", "1600", "2400", "3600", "5000"};
    const QString container = format.toUpper();
    const bool limited = videoCodec == QLatin1String("WMV2") || videoCodec == QLatin1String("MPEG2") ||
                         container == QLatin1String("SWF") || container == QLatin1String("MPG");
    if (!limited)
        rates << "7500"
              << "10000"
              << "12000"
              << "16000"
              << "20000"
              << "28000"
              << "35000";
    return rates;
}

QStringList QVConvertManager::audioBitRates() const
{
    return {"24", "32", "64", "96", "128", "192", "224", "256"};
}

QStringList QVConvertManager::sampleRates(const QString& audioCodec) const
{
    if (audioCodec.isEmpty())
        return {};
    if (audioCodec == QLatin1String("MP2"))
        return {"44100"};
    if (isAmr(audioCodec))
        return {"8000"};
    return {"16000", "22050", "32000", "44100", "48000"};
}

QStringList QVConvertManager::sampleRateWithAudioCodec(const QString& audioCodec, const QString& format) const
{
    const QString container = format.toUpper();
    if (container == QLatin1String("FLV") || container == QLatin1String("SWF"))
        return {"44100"};
    return sampleRates(audioCodec);
}

QStringList QVConvertManager::channels(const QString& audioCodec) const
{
    if (audioCodec.isEmpty())
        return {};
    if (isAmr(audioCodec))
        return {"Mono"};
    if (audioCodec == QLatin1String("MP2"))
        return {"Stereo"};
    return {"Mono", "Stereo"};
}

QVariantMap QVConvertManager::defalutConfigurationInfoWithFormat(const QString& name) const
{
    QVariantMap info;
    const auto addAudio = [&](const QString& codec) {
        info.insert(kEncodeInfoAudioCodec, codec);
        info.insert(kEncodeInfoAudioBitRate, QStringLiteral("128"));
        const QStringList rates = sampleRates(codec);
        if (rates.contains(QLatin1String("44100")))
            info.insert(kEncodeInfoSample, QStringLiteral("44100"));
        else if (!rates.isEmpty())
            info.insert(kEncodeInfoSample, rates.last());
        const QStringList layouts = channels(codec);
        if (!layouts.isEmpty())
            info.insert(kEncodeInfoChannels, layouts.last());
    };

    const QStringList videoCodecs = videoCodecWithFormat(name);
    if (!videoCodecs.isEmpty()) {
        const QString codec = videoCodecs.first();
        info.insert(kEncodeInfoVideoCodec, codec);
        const QStringList sizes = videoSizes(codec, name);
        if (!canSupportCustomSize(codec))
            info.insert(kEncodeInfoVideoSize, sizes);
        if (!sizes.isEmpty()) {
            const QSizeF size = platform::sizeFromString(sizes.at(sizes.size() / 2));
            const std::int64_t recommended = videoBitRateWithExportSize(size, 24, 1);
            const std::int64_t highest = videoBitRates(codec, name).last().toLongLong();
            info.insert(kEncodeInfoVideoBitRate, QString::number(std::min(recommended, highest)));
        }
        if (!canSupportCustomFrameRate(codec))
            info.insert(kEncodeInfoFrameRate, videoFrameRates(codec));
        const QStringList audioCodecs = audioCodecWithFormat(name);
        if (!audioCodecs.isEmpty())
            addAudio(audioCodecs.first());
        info.insert(kEncodeInfoFileExtension, videoExtension(name));
    } else if (kAudioFormats.contains(name)) {
        addAudio(name);
        info.insert(kEncodeInfoFileExtension, audioExtension(name));
    }
    return info;
}

QString QVConvertManager::fetchVideoFormatWithPath(const QString& path, const QString& videoCodec) const
{
    const QString extension = QFileInfo(path).suffix().toUpper();
    static const QString kProRes = QStringLiteral("Apple ProRes");
    if (videoCodec == QLatin1String("H264") || videoCodec == QLatin1String("MPEG-4"))
        return extension;
    if (videoCodec.size() > kProRes.size() && videoCodec.contains(kProRes))
        return kProRes;
    if (extension == QLatin1String("MPEG")) {
        if (videoCodec == QLatin1String("MPEG1"))
            return QStringLiteral("MPG");
        if (videoCodec == QLatin1String("MPEG2"))
            return QStringLiteral("MPEG-2");
        return extension;
    }
    if (extension == QLatin1String("AVI") && videoCodec == QLatin1String("H263"))
        return QStringLiteral("MPEG-2");
    return extension;
}

} // namespace engine
