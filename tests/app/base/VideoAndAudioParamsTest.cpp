#include "app/base/ResolutionPresets.h"
#include "app/base/VideoAndAudioParams.h"
#include "app/base/VideoParams.h"

#include <gtest/gtest.h>

using namespace app;

namespace {

VideoAndAudioParams fullSet()
{
    VideoAndAudioParams params;
    params.setParamsID("id-1");
    params.setParamsCreateType("Default");
    params.setVideoFormart("MP4");
    params.setVideo_codes("H264");
    params.setResolutions("HD 720P");
    params.setFrame_rates("30");
    params.setVideo_bitrates("2400");
    params.setAudio_codes("AAC");
    params.setSample_rates("44100");
    params.setChannels("Stereo");
    params.setAudio_bitrates("96");
    params.setVideoSize(QSizeF(1280, 720));
    return params;
}

void expectSameSerialisedFields(const VideoAndAudioParams& a, const VideoAndAudioParams& b)
{
    EXPECT_EQ(a.paramsID(), b.paramsID());
    EXPECT_EQ(a.videoFormart(), b.videoFormart());
    EXPECT_EQ(a.video_codes(), b.video_codes());
    EXPECT_EQ(a.resolutions(), b.resolutions());
    EXPECT_EQ(a.frame_rates(), b.frame_rates());
    EXPECT_EQ(a.video_bitrates(), b.video_bitrates());
    EXPECT_EQ(a.audio_codes(), b.audio_codes());
    EXPECT_EQ(a.sample_rates(), b.sample_rates());
    EXPECT_EQ(a.channels(), b.channels());
    EXPECT_EQ(a.audio_bitrates(), b.audio_bitrates());
    EXPECT_EQ(a.videoSize(), b.videoSize());
}

} // namespace

TEST(VideoAndAudioParams, InfoRebuildsEveryFieldButHowTheSetWasMade)
{
    const VideoAndAudioParams params = fullSet();
    const QVariantMap info = params.info();
    EXPECT_EQ(info.size(), 11);
    EXPECT_FALSE(info.values().contains(QVariant("Default")));
    EXPECT_EQ(info.value(VideoAndAudioParams::kVideoParamsAudioChannelKey), "Stereo");
    EXPECT_EQ(info.value(VideoAndAudioParams::kVideoParamsVideoSizeKey), "{1280, 720}");

    const VideoAndAudioParams rebuilt(info);
    expectSameSerialisedFields(rebuilt, params);
    EXPECT_TRUE(rebuilt.paramsCreateType().isNull());

    const std::shared_ptr<VideoAndAudioParams> copy = params.copy();
    expectSameSerialisedFields(*copy, params);
    EXPECT_TRUE(copy->paramsCreateType().isNull());
}

TEST(VideoAndAudioParams, UnsetFieldsStayOutOfTheInfo)
{
    VideoAndAudioParams container;
    container.setVideoFormart("MP4");
    EXPECT_EQ(container.info(), QVariantMap({{VideoAndAudioParams::kVideoParamsVideoFormartKey, "MP4"},
                                             {VideoAndAudioParams::kVideoParamsVideoSizeKey, "{0, 0}"}}));

    VideoAndAudioParams params;
    params.setVideoFormart("MOV");
    params.setVideo_codes(""); // set, though empty
    const QVariantMap info = params.info();
    EXPECT_EQ(info.keys(), QStringList({VideoAndAudioParams::kVideoParamsVideoCodesKey,
                                        VideoAndAudioParams::kVideoParamsVideoFormartKey,
                                        VideoAndAudioParams::kVideoParamsVideoSizeKey}));
    EXPECT_EQ(info.value(VideoAndAudioParams::kVideoParamsVideoSizeKey), "{0, 0}");

    const VideoAndAudioParams rebuilt(info);
    EXPECT_EQ(rebuilt.video_codes(), "");
    EXPECT_FALSE(rebuilt.video_codes().isNull());
    EXPECT_TRUE(rebuilt.audio_codes().isNull());
    EXPECT_EQ(VideoAndAudioParams(QVariantMap{{VideoAndAudioParams::kVideoParamsVideoSizeKey, "garbage"}}).videoSize(),
              QSizeF(0, 0));
}

TEST(VideoAndAudioParams, CopyOfASubclassIsAPlainSet)
{
    VideoParams params("MP4-custom 1", "MP4");
    params.setVideoFormart("H264");
    // The converter's own copy keeps its kind; the option set's makes a
    // plain one.
    const std::shared_ptr<VideoAndAudioParams> copy = static_cast<const VideoAndAudioParams&>(params).copy();
    EXPECT_EQ(copy->videoFormart(), "H264");
    EXPECT_EQ(dynamic_cast<VideoParams*>(copy.get()), nullptr);
}

TEST(ResolutionPresets, NamesOfferedFollowTheShorterSide)
{
    const QStringList all = {"Original", "4K Video", "HD 1080P", "HD 720P", "HD 640P", "HD 480P", "320P"};
    const std::pair<QSizeF, QStringList> cases[] = {
        {{0, 0}, all},
        {{3840, 2160}, all},
        {{1280, 720}, {"Original", "HD 720P", "HD 640P", "HD 480P", "320P"}},
        {{720, 1280}, {"Original", "HD 720P", "HD 640P", "HD 480P", "320P"}},
        {{719, 1280}, {"Original", "HD 640P", "HD 480P", "320P"}},
        {{400, 300}, {"Original", "320P"}},
        {{100, 50}, {"Original", "320P"}},
    };
    for (const auto& [size, names] : cases)
        EXPECT_EQ(ResolutionPresets::namesForVideoSize(size), names) << size.width() << "x" << size.height();
}

TEST(ResolutionPresets, ScalingRoundsHalvesToEven)
{
    const std::tuple<QSizeF, double, QSizeF> cases[] = {
        {{1920, 1080}, 720, {1280, 720}},
        {{1366, 768}, 720, {1281, 720}},
        {{1080, 1920}, 720, {720, 1280}},
        {{854, 480}, 1080, {1922, 1080}}, // 1921.5 goes to the even 1922
        {{400, 300}, 320, {427, 320}},
        {{0, 0}, 720, {0, 0}},
    };
    for (const auto& [size, side, expected] : cases)
        EXPECT_EQ(ResolutionPresets::scaledToShortSide(size, side), expected) << size.width() << " to " << side;
}

TEST(VideoParams, OutputSizeFollowsItsSizePreset)
{
    VideoParams params;
    params.setFilePath("/tmp/out");
    EXPECT_EQ(params.filePath(), "/tmp/out");
    EXPECT_EQ(params.outputSizeForVideoSize({1366, 768}), QSizeF(1366, 768));
    EXPECT_EQ(params.outputSizeForVideoSize({0, 0}), QSizeF(0, 0));
    params.setQuality(ResolutionPresets::HD720P);
    EXPECT_EQ(params.outputSizeForVideoSize({1366, 768}), QSizeF(1281, 720));
    params.setQuality(ResolutionPresets::P320);
    EXPECT_EQ(params.outputSizeForVideoSize({400, 300}), QSizeF(427, 320));
    params.setQuality(ResolutionPresets::Custom);
    params.setCustomVideoSize({640, 360});
    EXPECT_EQ(params.outputSizeForVideoSize({1920, 1080}), QSizeF(640, 360));
}
