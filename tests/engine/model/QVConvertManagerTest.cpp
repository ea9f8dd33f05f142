#include "engine/model/QVConvertManager.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

QVConvertManager& catalogue()
{
    return QVConvertManager::deafultManager();
}

} // namespace

TEST(QVConvertManager, AccessorsKeepTwoEqualInstances)
{
    EXPECT_NE(&QVConvertManager::deafultManager(), &QVConvertManager::defaultManager());
    EXPECT_EQ(&QVConvertManager::deafultManager(), &QVConvertManager::deafultManager());
    EXPECT_EQ(QVConvertManager::defaultManager().videoFormat(), catalogue().videoFormat());
}

TEST(QVConvertManager, ContainerTable)
{
    EXPECT_EQ(catalogue().videoFormat().size(), 17);
    EXPECT_EQ(catalogue().videoCodecWithFormat("MKV"), QStringList({"H264", "MPEG-4"}));
    EXPECT_EQ(catalogue().audioCodecWithFormat("MKV"), QStringList({"AAC", "AC-3", "MP3"}));
    EXPECT_EQ(catalogue().audioCodecWithFormat("VOB"), QStringList({"AC3"}));
    EXPECT_EQ(catalogue().videoExtension("MPEG-2 H263"), "avi");
    EXPECT_EQ(catalogue().videoExtension("Apple ProRes"), "mov");
    // Audio format names and unknown names are no containers.
    for (const char* name : {"MP3", "mp4", "Nothing"}) {
        EXPECT_TRUE(catalogue().videoCodecWithFormat(name).isEmpty()) << name;
        EXPECT_TRUE(catalogue().audioCodecWithFormat(name).isEmpty()) << name;
        EXPECT_TRUE(catalogue().videoExtension(name).isEmpty()) << name;
    }
}

TEST(QVConvertManager, Extensions)
{
    const QStringList video = catalogue().supportVideoExtensions();
    EXPECT_EQ(video.count("mov"), 2);
    EXPECT_EQ(video.count("avi"), 2);
    EXPECT_EQ(video.count("mkv"), 1);
    EXPECT_EQ(video.mid(video.size() - 5), QStringList({"rm", "rmvb", "webm", "asf", "dat"}));
    EXPECT_EQ(catalogue().supportAudioExtensions(),
              QStringList({"mp3", "wma", "flac", "aac", "m4a", "ogg", "mp2", "wav", "amr", "au", "m4b",
                           "aiff", "wv"}));
    EXPECT_EQ(catalogue().audioExtension("WavPack"), "wv");
    EXPECT_EQ(catalogue().audioExtension("Whatever"), "whatever");
}

TEST(QVConvertManager, SizesFollowTheirExactContainerRule)
{
    EXPECT_EQ(catalogue().videoSizes("H264", "swf").size(), 8);
    EXPECT_EQ(catalogue().videoSizes("H264", "SWF").size(), 6);
    EXPECT_EQ(catalogue().videoSizes("H264", "SWF").first(), "{720, 1280}");
    EXPECT_EQ(catalogue().videoSizes("H263", "3GP"), QStringList({"{128, 96}", "{176, 144}"}));
    EXPECT_EQ(catalogue().videoSizes("H263", "MPEG-2 H263").size(), 5);

    // Bit rates upper-case the container first.
    EXPECT_EQ(catalogue().videoBitRates("H264", "swf").size(), 10);
    EXPECT_EQ(catalogue().videoBitRates("MPEG-4", "MOV").size(), 17);
    EXPECT_EQ(catalogue().videoBitRates("MPEG2", "TS").size(), 10);
    EXPECT_EQ(catalogue().videoBitRates("H264", "MP4").at(1), "258");
}

TEST(QVConvertManager, RatesAndChannels)
{
    EXPECT_TRUE(catalogue().videoFrameRates("").isEmpty());
    EXPECT_EQ(catalogue().videoFrameRates("MPEG2"), QStringList({"24", "25", "30"}));
    EXPECT_EQ(catalogue().videoFrameRates("H264").size(), 7);
    EXPECT_EQ(catalogue().sampleRates("MP2"), QStringList({"44100"}));
    EXPECT_EQ(catalogue().sampleRates("AMR_WB"), QStringList({"8000"}));
    EXPECT_EQ(catalogue().sampleRates("AAC").size(), 5);
    EXPECT_EQ(catalogue().sampleRateWithAudioCodec("AAC", "flv"), QStringList({"44100"}));
    EXPECT_EQ(catalogue().channels("AMR"), QStringList({"Mono"}));
    EXPECT_EQ(catalogue().channels("MP2"), QStringList({"Stereo"}));
    EXPECT_EQ(catalogue().channels("AAC"), QStringList({"Mono", "Stereo"}));
    EXPECT_FALSE(catalogue().canSupportCustomSize("H263"));
    EXPECT_FALSE(catalogue().canSupportCustomFrameRate("MPEG2VIDEO"));
    EXPECT_TRUE(catalogue().canSupportCustomFrameRate("MPEG2"));
}

TEST(QVConvertManager, DefaultSettingsPerContainer)
{
    const struct
    {
        const char* format;
        const char* videoCodec;
        const char* bitRate;
        const char* audioCodec;
        const char* sample;
        const char* channels;
    } cases[] = {
        {"MP4", "H264", "4478", "AAC", "44100", "Stereo"},
        {"MKV", "H264", "4478", "AAC", "44100", "Stereo"},
        {"MTS", "H264", "4478", "AC3", "44100", "Stereo"},
        {"WMV", "WMV2", "4478", "WMAV2", "44100", "Stereo"},
        {"SWF", "FLV1", "4478", "MP3", "44100", "Stereo"},
        {"Apple ProRes", "Apple ProRes 422", "4478", "Linear PCM", "44100", "Stereo"},
        {"MPG", "MPEG1VIDEO", "4478", "MP2", "44100", "Stereo"},
        {"MPEG-2 H263", "H263", "218", "AAC", "44100", "Stereo"},
        {"3GP", "H263", "54", "AMR_NB", "8000", "Mono"},
    };
    for (const auto& c : cases) {
        const QVariantMap info = catalogue().defalutConfigurationInfoWithFormat(c.format);
        SCOPED_TRACE(c.format);
        EXPECT_EQ(info.value(QVConvertManager::kEncodeInfoVideoCodec).toString(), c.videoCodec);
        EXPECT_EQ(info.value(QVConvertManager::kEncodeInfoVideoBitRate).toString(), c.bitRate);
        EXPECT_EQ(info.value(QVConvertManager::kEncodeInfoAudioCodec).toString(), c.audioCodec);
        EXPECT_EQ(info.value(QVConvertManager::kEncodeInfoAudioBitRate).toString(), "128");
        EXPECT_EQ(info.value(QVConvertManager::kEncodeInfoSample).toString(), c.sample);
        EXPECT_EQ(info.value(QVConvertManager::kEncodeInfoChannels).toString(), c.channels);
        EXPECT_EQ(info.value(QVConvertManager::kEncodeInfoFileExtension).toString(),
                  catalogue().videoExtension(c.format));
    }
    EXPECT_EQ(
        catalogue().defalutConfigurationInfoWithFormat("3GP").value(QVConvertManager::kEncodeInfoVideoSize),
        QStringList({"{128, 96}", "{176, 144}"}));
    EXPECT_EQ(
        catalogue().defalutConfigurationInfoWithFormat("MPG").value(QVConvertManager::kEncodeInfoFrameRate),
        QStringList({"24", "25", "30"}));
    EXPECT_FALSE(catalogue().defalutConfigurationInfoWithFormat("MP4").contains(
        QVConvertManager::kEncodeInfoVideoSize));
}

TEST(QVConvertManager, DefaultSettingsPerAudioFormat)
{
    const QVariantMap wavPack = catalogue().defalutConfigurationInfoWithFormat("WavPack");
    EXPECT_EQ(wavPack.value(QVConvertManager::kEncodeInfoFileExtension).toString(), "wv");
    EXPECT_EQ(wavPack.value(QVConvertManager::kEncodeInfoAudioCodec).toString(), "WavPack");
    EXPECT_FALSE(wavPack.contains(QVConvertManager::kEncodeInfoVideoCodec));
    const QVariantMap amr = catalogue().defalutConfigurationInfoWithFormat("AMR");
    EXPECT_EQ(amr.value(QVConvertManager::kEncodeInfoSample).toString(), "8000");
    EXPECT_EQ(amr.value(QVConvertManager::kEncodeInfoChannels).toString(), "Mono");
    EXPECT_TRUE(catalogue().defalutConfigurationInfoWithFormat("Nothing").isEmpty());
}

TEST(QVConvertManager, ContainerOfAnInputFile)
{
    const struct
    {
        const char* path;
        const char* codec;
        const char* format;
    } cases[] = {
        {"/a/b.avi", "H263", "MPEG-2"},
        {"/a/b.mpeg", "MPEG1", "MPG"},
        {"/a/b.mpeg", "MPEG2", "MPEG-2"},
        {"/a/b.mpeg", "H263", "MPEG"},
        {"/a/b.mov", "Apple ProRes 422 HQ", "Apple ProRes"},
        {"/a/b.mov", "Apple ProRes", "MOV"},
        {"/a/b.mkv", "H264", "MKV"},
        {"/a/noextension", "VP9", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(catalogue().fetchVideoFormatWithPath(c.path, c.codec), c.format)
            << c.path << " " << c.codec;
}

TEST(QVConvertManager, FFmpegNamesAndEncoders)
{
    EXPECT_EQ(QVConvertManager::ffmpegCodecName("H265"), "hevc");
    EXPECT_EQ(QVConvertManager::ffmpegCodecName("Apple ProRes 422 LT"), "prores");
    EXPECT_TRUE(QVConvertManager::ffmpegCodecName("Nothing").isEmpty());
    // Every codec the tables name has a symbolic name.
    for (const QString& format : catalogue().videoFormat()) {
        for (const QString& codec :
             catalogue().videoCodecWithFormat(format) + catalogue().audioCodecWithFormat(format))
            EXPECT_FALSE(QVConvertManager::ffmpegCodecName(codec).isEmpty()) << codec.toStdString();
    }
    for (const QString& format : catalogue().audioFormat())
        EXPECT_FALSE(QVConvertManager::ffmpegCodecName(format).isEmpty()) << format.toStdString();
    // FFmpeg's own encoders are always built in.
    EXPECT_TRUE(QVConvertManager::hasEncoderForCodec("MPEG-4"));
    EXPECT_TRUE(QVConvertManager::hasEncoderForCodec("AAC"));
    EXPECT_FALSE(QVConvertManager::hasEncoderForCodec("Nothing"));
}

TEST(QVConvertManager, RecommendedBitRates)
{
    EXPECT_EQ(catalogue().videoBitRateWithExportSize({1280, 720}, 30, 0), 1243);
    EXPECT_EQ(catalogue().videoBitRateWithExportSize({1920, 1080}, 30, 2), 13996);
    EXPECT_EQ(catalogue().videoBitRateWithExportSize({1080, 1920}, 24, 1), 4478);
    EXPECT_EQ(catalogue().videoBitRateWithExportSize({1920, 1080}, 30, 3), 13996);
    EXPECT_EQ(catalogue().videoBitRateWithExportSize({1920, 1080}, 30, 7), 13996);
    EXPECT_FLOAT_EQ(catalogue().caculateExportingFileSizeWithVideoBiteRate(0, 128, 60), 0.96f);
    EXPECT_NEAR(catalogue().recommendBitRateWithTotalSize(0.96f, 60, 128), 0.0f, 1e-3);
    EXPECT_FLOAT_EQ(catalogue().recommendBitRateWithTotalSize(15, 60, 0), 2000.0f);
}

TEST(QVConvertManager, QualityFromBitRate)
{
    const struct
    {
        const char* name;
        float kbps;
        const char* codec;
        int quality;
    } cases[] = {
        {"MP4", 40000, "H264", 1},       {"MP4", 768, "H264", 0},      {"MP4", 769, "H264", 1},
        {"MP4", 35000, "H264", 3},       {"MP3", 128, "MP3", 2},       {"SWF", 100, "H264", 1},
        {"SWF", 100, "MJPEG", 0},        {"MPEG-2", 3000, "MPEG2", 3}, {"MPEG-2", 3000, "H264", 1},
        {"WMV", 2400, "x", 2},           {"iPhone", 6000, "", 2},      {"Android  Generic", 1500, "", 1},
        {"Android Generic", 150, "", 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(catalogue().qualityWithFormatType(c.name, c.kbps, c.codec), c.quality)
            << c.name << " " << c.kbps << " " << c.codec;
}

TEST(QVConvertManager, BitRateFromQuality)
{
    const struct
    {
        int quality;
        const char* name;
        const char* codec;
        float kbps;
    } cases[] = {
        {1, "MP4", "H263", 0},
        {1, "MP4", "MPEG-4", 3600},
        {9, "WMV", "any", 2400},
        {9, "TS", "MPEG2", 768},
        {-1, "AVI", "MPEG-4", 5000},
        {2, "SWF", "MJPEG", 2400},
        {3, "SWF", "H264", 0},
        {1, "iPhone", "", 6000},
        {0, "Android  Generic", "", 2000},
        {1, "Android  Generic", "", 2000},
        {3, "Apple TV", "", 10000},
        {4, "MP3", "", 256},
        {0, "MP3", "", 24},
    };
    for (const auto& c : cases)
        EXPECT_EQ(catalogue().KbpsFromQuality(c.quality, c.name, c.codec), c.kbps)
            << c.quality << " " << c.name << " " << c.codec;

    EXPECT_EQ(catalogue().KbpsFromQuality(3, "WMV"), 5000);
    EXPECT_EQ(catalogue().KbpsFromQuality(5, "MPEG-2"), 3600);
    EXPECT_EQ(catalogue().KbpsFromQuality(2, "SWF"), 12000);
    EXPECT_EQ(catalogue().KbpsFromQuality(5, "AAC"), 256);
}

TEST(QVConvertManager, DeviceLists)
{
    EXPECT_EQ(catalogue().supportDevicesWithClassName("Mobile"),
              QStringList({"iPhone", "iPad", "iPod", "Android  Generic", "Samsung  Galaxy S"}));
    EXPECT_TRUE(catalogue().supportDevicesWithClassName("Car").isEmpty());
    EXPECT_EQ(catalogue().classNameForDevcieName("Xbox One"), "Other");
    EXPECT_EQ(catalogue().classNameForDevcieName("LG  4K"), "TV");
    EXPECT_EQ(catalogue().classNameForDevcieName("LG 4K"), "");
    EXPECT_EQ(catalogue().getSupportDevices(), QStringList({"Mobile", "TV", "Other"}));
    EXPECT_TRUE(catalogue().supportDevices().isEmpty());
    EXPECT_EQ(catalogue().sharedWebsiteDict().size(), 8);
    EXPECT_EQ(catalogue().deviceDict().value("Vimeo").videoCodecs, QStringList({"H264"}));
}

TEST(QVConvertManager, DeviceAndSitePresets)
{
    // The presets' own odd values stay as they are.
    EXPECT_EQ(catalogue().videoKbpsWithDevcieName("Samsung  Galaxy S").last(), "200000");
    EXPECT_TRUE(catalogue().videoSizeWithDevcieName("Apple TV 4K").contains("{970, 540}"));
    EXPECT_EQ(catalogue().videoSizeWithDevcieName("Twitter"),
              QStringList({"{720, 1280}", "{1280, 720}", "{1280, 720}"}));
    EXPECT_EQ(catalogue().videoFPSWithDevcieName("iPhone").size(), 11);
    EXPECT_EQ(catalogue().videoFPSWithDevcieName("Vimeo").first(), "23.98");
    EXPECT_EQ(catalogue().videoCodeCWithDeviceName("Vimeo"),
              QStringList({"H264", "Apple ProRes 422 HQ", "H265"}));
    EXPECT_EQ(catalogue().videoSizeWithDevcieName("Tiktok").first(), "{1080, 1920}");
    EXPECT_EQ(catalogue().videoSizeWithDevcieName("Unknown"), QStringList({"{1280, 720}"}));
    EXPECT_EQ(catalogue().videoKbpsWithDevcieName("Xbox One"), catalogue().videoKbpsWithDevcieName("iPhone"));

    EXPECT_EQ(catalogue().audioSampleRateWithDevcieName("Twitter"), QStringList({"44100"}));
    EXPECT_EQ(catalogue().audioSampleRateWithDevcieName("iPad").size(), 4);
    EXPECT_EQ(catalogue().audioChannelWithDevcieName("PSP"), QStringList({"Stereo"}));
    EXPECT_EQ(catalogue().audioKbpsWithDevcieName("Vimeo"), QStringList({"320"}));
    EXPECT_EQ(catalogue().audioKbpsWithDevcieName("Unknown").size(), 5);
    EXPECT_EQ(catalogue().audioCodeCWithDevcieName("Unknown"), QStringList({"AAC"}));

    EXPECT_EQ(catalogue().propertionFromName("Tiktok"), QStringList({"9:16", "16:9"}));
    EXPECT_EQ(catalogue().propertionFromName("Youtube"), QStringList({"4:3", "16:9"}));
}
