#include "app/editor/ScreenExport.h"
#include "app/editor/ScreenExportManager.h"
#include "app/editor/ScreenExportParams.h"
#include "engine/model/QVConvertManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace app {

namespace {

// The manager is one per process: each test starts from fresh lists and
// leaves fresh lists behind.
class ScreenExportPresetsTest : public ::testing::Test
{
protected:
    void SetUp() override { rebuild(); }
    void TearDown() override { rebuild(); }
    static void rebuild()
    {
        manager().creatVideoParams();
        manager().createAudioParams();
    }
    static ScreenExportManager& manager() { return ScreenExportManager::manager(); }
    static QStringList formats(const ScreenExportManager::ParamsList& list)
    {
        QStringList names;
        for (const ScreenExportParamsPtr& params : list)
            names << params->videoFormart();
        return names;
    }
    static ScreenExportParams preset(const QString& codec, const QString& format, const QString& resolution)
    {
        ScreenExportParams params;
        params.setVideo_codes(codec);
        params.setVideoFormart(format);
        params.setResolutions(resolution);
        return params;
    }
};

} // namespace

TEST_F(ScreenExportPresetsTest, ListsFollowTheFixedContainerOrders)
{
    EXPECT_EQ(formats(manager().exportParams()),
              QStringList({"MOV", "MP4", "M4V", "MKV", "AVI", "F4V", "WMV", "TS", "MPEG-2", "MPEG-2 H263",
                           "Apple ProRes", "FLV", "SWF", "3GP", "MPG", "VOB", "MTS"}));
    EXPECT_EQ(formats(manager().exportAudioParams()),
              QStringList({"MP3", "WMA", "FLAC", "AAC", "M4A", "OGG", "MP2", "WAV", "AMR", "AU", "M4B", "AIFF",
                           "WavPack"}));
}

TEST_F(ScreenExportPresetsTest, SortingIgnoresTheCatalogueOrderAndKeepsUnlistedNamesLastInTheirOrder)
{
    QStringList shuffled = engine::QVConvertManager::deafultManager().videoFormat();
    shuffled << "ZZZ"
             << "AAA";
    std::mt19937 random(7);
    for (int round = 0; round < 5; ++round) {
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        const QStringList sorted = ScreenExportManager::sortedVideoFormats(shuffled);
        EXPECT_EQ(sorted.first(), "MOV");
        EXPECT_EQ(sorted.at(15), "VOB");
        QStringList tail = sorted.mid(16);
        // The unlisted names keep the order they came in.
        QStringList expectedTail;
        for (const QString& name : shuffled) {
            if (name == "MTS" || name == "ZZZ" || name == "AAA")
                expectedTail << name;
        }
        EXPECT_EQ(tail, expectedTail);
    }
    EXPECT_EQ(ScreenExportManager::sortedAudioFormats({"WavPack", "Opus", "MP3", "AAC"}),
              QStringList({"MP3", "AAC", "WavPack", "Opus"}));
}

TEST_F(ScreenExportPresetsTest, VideoPresetsTakeThePreferredValuesTheCatalogueOffers)
{
    const ScreenExportParamsPtr mp4 = ScreenExportManager::paramsWithFormat(manager().exportParams(), "MP4");
    ASSERT_TRUE(mp4);
    EXPECT_EQ(mp4->paramsCreateType(), "Default");
    EXPECT_TRUE(mp4->paramsID().isNull());
    EXPECT_EQ(mp4->video_codes(), "H264");
    EXPECT_EQ(mp4->video_bitrates(),
              QString::asprintf("%.0f", double(engine::QVConvertManager::deafultManager().KbpsFromQuality(1, "MP4", "H264"))));
    EXPECT_EQ(mp4->frame_rates(), "30");
    EXPECT_EQ(mp4->audio_codes(), "AAC");
    EXPECT_EQ(mp4->sample_rates(), "44100");
    EXPECT_EQ(mp4->audio_bitrates(), "96");
    EXPECT_EQ(mp4->channels(), "Stereo");
    EXPECT_EQ(mp4->resolutions(), "Original");
    EXPECT_EQ(mp4->videoSize(), QSizeF(0, 0));

    for (const ScreenExportParamsPtr& params : manager().exportParams()) {
        SCOPED_TRACE(params->videoFormart().toStdString());
        const bool fixedSizes = params->video_codes() == "H263";
        EXPECT_EQ(fixedSizes, params->videoFormart() == "MPEG-2 H263" || params->videoFormart() == "3GP");
        if (fixedSizes)
            EXPECT_EQ(params->resolutions(), "{128, 96}");
        else
            EXPECT_EQ(params->resolutions(), "Original");
        // MPEG video offers 24, 25 and 30; every list holds 30.
        EXPECT_EQ(params->frame_rates(), "30");
    }
    // A container that allows only one rate or layout takes that.
    const ScreenExportParamsPtr flv = ScreenExportManager::paramsWithFormat(manager().exportParams(), "FLV");
    EXPECT_EQ(flv->sample_rates(), "44100");
}

TEST_F(ScreenExportPresetsTest, AudioPresetsCarryNoVideo)
{
    for (const ScreenExportParamsPtr& params : manager().exportAudioParams()) {
        SCOPED_TRACE(params->videoFormart().toStdString());
        EXPECT_EQ(params->frame_rates(), "0");
        EXPECT_EQ(params->video_codes(), "");
        EXPECT_EQ(params->video_bitrates(), "");
        EXPECT_EQ(params->resolutions(), "");
        EXPECT_EQ(params->audio_codes(), params->videoFormart());
        EXPECT_EQ(params->audio_bitrates(), "96");
    }
    const auto amr = ScreenExportManager::paramsWithFormat(manager().exportAudioParams(), "AMR");
    EXPECT_EQ(amr->sample_rates(), "8000");
    EXPECT_EQ(amr->channels(), "Mono");
    const auto mp2 = ScreenExportManager::paramsWithFormat(manager().exportAudioParams(), "MP2");
    EXPECT_EQ(mp2->sample_rates(), "44100");
    EXPECT_EQ(mp2->channels(), "Stereo");
}

TEST_F(ScreenExportPresetsTest, FallbacksWhenThePreferredValueIsMissing)
{
    const QStringList eight = {"24", "32", "64", "112", "128", "192", "224", "256"};
    EXPECT_EQ(ScreenExportManager::preferredOrMiddle(eight, "96"), "128"); // index 4 of 8
    EXPECT_EQ(ScreenExportManager::preferredOrMiddle({"24", "32", "64"}, "96"), "32");
    EXPECT_EQ(ScreenExportManager::preferredOrMiddle(eight + QStringList{"96"}, "96"), "96");
    EXPECT_TRUE(ScreenExportManager::preferredOrMiddle({}, "96").isNull());
    EXPECT_EQ(ScreenExportManager::preferredOrFirst({"24", "25"}, "30"), "24");
    EXPECT_TRUE(ScreenExportManager::preferredOrFirst({}, "30").isNull());
}

TEST_F(ScreenExportPresetsTest, RecordSharesTheManagersPreset)
{
    const ScreenExportParamsPtr mp4 = ScreenExportManager::paramsWithFormat(manager().exportParams(), "MP4");
    auto project = engine::QVProject::create();
    EXPECT_FALSE(ScreenExport::ofProject(*project));
    auto record = std::make_shared<ScreenExport>();
    project->setEditorExport(record);
    EXPECT_EQ(ScreenExport::ofProject(*project), record);
    EXPECT_FALSE(record->exportParams());
    EXPECT_TRUE(record->exportFileName().isNull());

    record->setExportParams(mp4);
    record->exportParams()->setVideo_bitrates("768");
    EXPECT_EQ(ScreenExportManager::paramsWithFormat(manager().exportParams(), "MP4")->video_bitrates(), "768");
    // A preset rebuilt from its info is a copy of its own.
    const auto copy = std::make_shared<ScreenExportParams>(mp4->info());
    copy->setVideo_bitrates("5000");
    EXPECT_EQ(mp4->video_bitrates(), "768");
}

TEST_F(ScreenExportPresetsTest, SizesOfferedForAProject)
{
    const ScreenExportParams h264 = preset("H264", "MP4", "Original");
    EXPECT_EQ(h264.supportSizesForVideoSize({1280, 720}),
              QStringList({"Original", "HD 720P", "HD 640P", "HD 480P", "320P"}));
    EXPECT_EQ(h264.supportSizesForVideoSize({400, 300}), QStringList({"Original", "320P"}));
    EXPECT_EQ(h264.supportSizesForVideoSize({0, 0}).size(), 7);
    EXPECT_FALSE(h264.supportSizesForVideoSize({0, 0}).contains("Custom"));
    EXPECT_EQ(preset("H263", "3GP", "").supportSizesForVideoSize({1920, 1080}),
              QStringList({"{128, 96}", "{176, 144}"}));
}

TEST_F(ScreenExportPresetsTest, OutputSizeOfEachResolution)
{
    const std::tuple<QString, QSizeF, QSizeF> cases[] = {
        {"HD 720P", {1920, 1080}, {1280, 720}},  {"HD 720P", {1366, 768}, {1281, 720}},
        {"HD 720P", {1080, 1920}, {720, 1280}},  {"HD 1080P", {854, 480}, {1922, 1080}},
        {"320P", {400, 300}, {427, 320}},        {"Original", {1366, 768}, {1366, 768}},
        {"Custom", {1920, 1080}, {1280, 720}},   {"4K Video", {1920, 1080}, {3840, 2160}},
        {"{176, 144}", {1920, 1080}, {176, 144}}, {"not a size", {1920, 1080}, {0, 0}},
    };
    for (const auto& [resolution, videoSize, expected] : cases) {
        EXPECT_EQ(preset("H264", "MP4", resolution).outputSizeForVideoSize(videoSize), expected)
            << resolution.toStdString();
    }
}

TEST_F(ScreenExportPresetsTest, BitRateForAnExportSize)
{
    const ScreenExportParams params = preset("H264", "MP4", "Original");
    const std::tuple<QSizeF, int, std::int64_t> cases[] = {
        {{1920, 1080}, 0, 2799}, {{1920, 1080}, 1, 5598}, {{1920, 1080}, 2, 5598}, {{1920, 1080}, 3, 13996},
        {{1280, 720}, 0, 1243},  {{1280, 720}, 1, 2487},  {{1280, 720}, 2, 2487},  {{1280, 720}, 3, 6220},
    };
    for (const auto& [size, quality, kbps] : cases)
        EXPECT_EQ(params.videoBitRateWithExportSize(size, 30, quality), kbps) << size.width() << " q" << quality;
}

TEST_F(ScreenExportPresetsTest, DefaultBitRateIsTheSmallestOfferedRateThatReachesTheTarget)
{
    ScreenExportParams params = preset("H264", "MP4", "Original");
    params.setFrame_rates("30");
    // 2400 kbps is the catalogue's medium level for MP4: target 5598.
    params.setVideo_bitrates("2400");
    EXPECT_EQ(params.defaultVideoKPSForVideoSize({1920, 1080}), "7500");
    // 768 is low: target 2799.
    params.setVideo_bitrates("768");
    EXPECT_EQ(params.defaultVideoKPSForVideoSize({1920, 1080}), "3600");
    // Above every rate offered: the largest.
    params.setFrame_rates("60");
    params.setVideo_bitrates("35000");
    EXPECT_EQ(params.defaultVideoKPSForVideoSize({3840, 2160}), "35000");
    EXPECT_EQ(params.defaultVideoKPSForVideoSize({3, 3}), "");
    EXPECT_FALSE(params.defaultVideoKPSForVideoSize({3, 3}).isNull());
}

} // namespace app
