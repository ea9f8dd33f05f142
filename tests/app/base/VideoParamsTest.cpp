#include "app/base/VideoParams.h"
#include "app/base/ResolutionPresets.h"
#include "app/base/SnapwellModel.h"
#include "platform/foundation/PropertyList.h"

#include "support/QtPrinters.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <limits>

namespace app {

namespace {

// A set with every field away from its default.
std::shared_ptr<VideoParams> fullSet()
{
    auto params = std::make_shared<VideoParams>();
    params->setTitle("Mine");
    params->setParamsID("20240102030405");
    params->setParamsType("iPhone");
    params->setQualityIndex(2);
    params->setFilePath("/tmp/out/clip.mov");
    params->setFileType("MOV");
    params->setDuration(12.5f);
    params->setFileSize(123456789012ULL);
    params->setLrcFilePath("/tmp/words.lrc");
    params->setSupportVideo(false);
    params->setVideoFormart("MPEG-4");
    params->setQuality(ResolutionPresets::Custom);
    params->setCustomVideoSize({640, 360});
    params->setCanAdjustSize(false);
    params->setFps(24);
    params->setVideoBitRate(5000);
    params->setSupportAudio(false);
    params->setAudioFormart("MP3");
    params->setAudioChannel("Mono");
    params->setNumberOfChannels(2);
    params->setSampleRate(48000);
    params->setAudioBitRate(192);
    return params;
}

// The info dictionary as it comes back from the file.
QVariantMap throughFile(const QVariantMap& info)
{
    return platform::PropertyList::fromData(platform::PropertyList::toData(info)).toMap();
}

} // namespace

TEST(VideoParamsInfo, FreshSetHasTheConverterDefaults)
{
    const VideoParams params;
    EXPECT_EQ(params.title(), "Original");
    EXPECT_TRUE(QRegularExpression("^\\d{14}$").match(params.paramsID()).hasMatch())
        << params.paramsID().toStdString();
    EXPECT_EQ(params.paramsType(), "MP4");
    EXPECT_EQ(params.fileType(), "MP4");
    EXPECT_EQ(params.filePath(), SnapwellModel::shareModel().defaultConvertPath());
    EXPECT_EQ(params.videoFormart(), "H264");
    EXPECT_EQ(params.audioFormart(), "AAC");
    EXPECT_EQ(params.audioChannel(), "Stereo");
    EXPECT_EQ(params.numberOfChannels(), 1u);
    EXPECT_EQ(params.sampleRate(), 44100u);
    EXPECT_EQ(params.audioBitRate(), 128u);
    EXPECT_EQ(params.fps(), 30.0f);
    EXPECT_EQ(params.videoBitRate(), 0u);
    EXPECT_EQ(params.quality(), 0);
    EXPECT_TRUE(params.supportVideo() && params.supportAudio() && params.canAdjustSize());

    const std::shared_ptr<VideoParams> mkv = VideoParams::defaultParamsForFileType("MKV");
    EXPECT_EQ(mkv->paramsType(), "MKV");
    EXPECT_EQ(mkv->videoFormart(), "H264");
    EXPECT_EQ(mkv->audioFormart(), "AAC");
    EXPECT_EQ(mkv->title(), "Original");
    const std::shared_ptr<VideoParams> phone = VideoParams::defaultParamsForFileType("3GP");
    EXPECT_EQ(phone->videoFormart(), "H263");
    EXPECT_EQ(phone->audioFormart(), "AMR_NB");
}

TEST(VideoParamsInfo, EveryFieldSurvivesTheFile)
{
    const std::shared_ptr<VideoParams> original = fullSet();
    for (const std::uint64_t rate :
         {std::uint64_t(0), std::uint64_t(5000), VideoParams::kSourceVideoBitRate}) {
        original->setVideoBitRate(rate);
        const QVariantMap info = original->info();
        EXPECT_EQ(info.size(), 22);
        const std::shared_ptr<VideoParams> read = VideoParams::videoParamsWithInfo(throughFile(info));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->info(), info) << rate;
        EXPECT_EQ(read->videoBitRate(), rate);
    }
    // The marker is written as the all-ones unsigned number.
    original->setVideoBitRate(VideoParams::kSourceVideoBitRate);
    EXPECT_TRUE(platform::PropertyList::toData(original->info()).contains("18446744073709551615"));

    const std::shared_ptr<VideoParams> copy = original->copy();
    EXPECT_NE(copy, original);
    EXPECT_EQ(copy->info(), original->info());
}

TEST(VideoParamsInfo, MissingKeysFallBack)
{
    EXPECT_EQ(VideoParams::videoParamsWithInfo(QVariant()), nullptr);
    EXPECT_EQ(VideoParams::videoParamsWithInfo(QVariantList{}), nullptr);

    const std::shared_ptr<VideoParams> read = VideoParams::videoParamsWithInfo(QVariantMap());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->fps(), 25.0f); // not the 30 of a fresh set
    EXPECT_EQ(read->title(), "");
    EXPECT_EQ(read->fileType(), "");
    EXPECT_EQ(read->videoFormart(), "");
    EXPECT_EQ(read->numberOfChannels(), 1u);
    EXPECT_EQ(read->sampleRate(), 44100u);
    EXPECT_EQ(read->audioBitRate(), 128u);
    EXPECT_FALSE(read->supportVideo());
    EXPECT_FALSE(read->supportAudio());
    EXPECT_FALSE(read->canAdjustSize());
    EXPECT_TRUE(QRegularExpression("^\\d{14}$").match(read->paramsID()).hasMatch());
    EXPECT_EQ(read->info().value(VideoParams::kVideoParamsFileTypehKey), "");
    // A set without a stored type writes "MP4".
    VideoParams untyped;
    untyped.setFileType(QString());
    EXPECT_EQ(untyped.info().value(VideoParams::kVideoParamsFileTypehKey), "MP4");
}

TEST(VideoParamsInfo, StoredSizesAreChecked)
{
    const QString customKey = VideoParams::kVideoParamsCustomVideoSizeKey;
    const QString sizeKey = VideoParams::kVideoParamsVideoSizeKey;
    const QString qualityKey = VideoParams::kVideoParamsVideoSizeQualityKey;
    const std::tuple<QVariantMap, int, QSizeF> cases[] = {
        {{{qualityKey, 7}, {customKey, "{640, 360}"}, {sizeKey, "{1, 1}"}}, 7, {640, 360}},
        {{{qualityKey, 7}, {sizeKey, "{320, 240}"}}, 7, {320, 240}},
        {{{qualityKey, 7}, {customKey, "nonsense"}}, 7, {0, 0}},
        {{{qualityKey, 5}, {customKey, "{640, 360}"}, {sizeKey, "{320, 240}"}}, 5, {0, 0}},
        // Lookups index eight presets: anything outside them reads as
        // "Original".
        {{{qualityKey, 99}, {customKey, "{640, 360}"}}, 0, {0, 0}},
        {{{qualityKey, -1}}, 0, {0, 0}},
        {{{qualityKey, 8}}, 0, {0, 0}},
    };
    for (const auto& [info, quality, size] : cases) {
        const std::shared_ptr<VideoParams> read = VideoParams::videoParamsWithInfo(info);
        EXPECT_EQ(read->quality(), quality) << info.value(qualityKey).toString().toStdString();
        EXPECT_EQ(read->customVideoSize(), size) << info.value(qualityKey).toString().toStdString();
        EXPECT_FALSE(read->videoQualityString().isEmpty());
    }

    VideoParams kept;
    kept.setQuality(ResolutionPresets::Custom);
    kept.setCustomVideoSize({800, 600});
    kept.updateWithInfo({{qualityKey, 3}, {customKey, "{1, 1}"}});
    EXPECT_EQ(kept.quality(), 3);
    EXPECT_EQ(kept.customVideoSize(), QSizeF(800, 600));
    kept.updateWithInfo({{qualityKey, 7}, {customKey, "{1, 1}"}});
    EXPECT_EQ(kept.customVideoSize(), QSizeF(1, 1));
}

TEST(VideoParamsSizes, ChoicesFollowTheSourceAndCodec)
{
    VideoParams params;
    const std::pair<QSizeF, QStringList> cases[] = {
        {{1280, 720}, {"Original", "HD 720P", "HD 640P", "HD 480P", "320P"}},
        {{640, 480}, {"Original", "HD 480P", "320P"}},
        {{200, 100}, {"Original", "320P"}},
        {{0, 0}, {"Original", "4K Video", "HD 1080P", "HD 720P", "HD 640P", "HD 480P", "320P"}},
    };
    for (const auto& [size, names] : cases)
        EXPECT_EQ(params.supportSizesForVideoSize(size), names) << size.width();
    EXPECT_EQ(params.supportSizes(), cases[3].second);

    params.setFileType("3GP");
    params.setVideoFormart("H263");
    EXPECT_FALSE(params.supportCustomOutputSize());
    EXPECT_EQ(params.supportSizes(), (QStringList{"{128, 96}", "{176, 144}"}));
    EXPECT_EQ(params.supportSizesForVideoSize({1920, 1080}), params.supportSizes());

    params.setQuality(ResolutionPresets::Custom);
    params.setCustomVideoSize({176, 144});
    EXPECT_EQ(params.videoQualityString(), "{176, 144}");
    params.setQuality(ResolutionPresets::HD720P);
    EXPECT_EQ(params.outputSizeForVideoSize({1920, 1080}), QSizeF(1280, 720));
    EXPECT_EQ(params.outputSizeForVideoSize({1366, 768}), QSizeF(1281, 720));
}

TEST(VideoParamsRates, DefaultRatesComeFromTheCatalogue)
{
    VideoParams params; // H264 in MP4 at 30 fps
    const std::tuple<QSizeF, float, std::uint64_t, QString> cases[] = {
        {{1920, 1080}, 30, 0, "16000"}, {{1920, 1080}, 30, 1, "7500"}, {{1920, 1080}, 30, 2, "3600"},
        {{3840, 2160}, 60, 0, "35000"}, {{3, 3}, 30, 0, ""},
    };
    for (const auto& [size, fps, level, expected] : cases) {
        params.setFps(fps);
        EXPECT_EQ(params.defaultVideoKPSForVideoSize(size, level), expected)
            << size.width() << " level " << level;
    }
    params.setFps(30);
    params.setQuality(ResolutionPresets::HD1080P);
    EXPECT_EQ(params.defaultVideoKPSForQualityIndex(0), "10000"); // rated as 1080x1080
    params.setQualityIndex(0);
    EXPECT_EQ(params.defaultVideoKPS(), "10000");
    params.setQuality(ResolutionPresets::Original);
    EXPECT_EQ(params.defaultVideoKPS(), "");
}

TEST(VideoParamsRates, SignatureAndDescription)
{
    const std::shared_ptr<VideoParams> a = VideoParams::defaultParams();
    const std::shared_ptr<VideoParams> b = a->copy();
    b->setTitle("Other");
    b->setParamsID("19990101000000");
    b->setFilePath("/elsewhere");
    b->setQualityIndex(2);
    EXPECT_EQ(a->allValuesInfoString(), b->allValuesInfoString());
    EXPECT_EQ(a->allValuesInfoString(), "MP4-MP4-H264-Original-30-0-AAC-Stereo-44100-128)");
    b->setFps(25);
    EXPECT_NE(a->allValuesInfoString(), b->allValuesInfoString());
    b->setFps(30);
    b->setQuality(ResolutionPresets::Custom);
    b->setCustomVideoSize({640, 360});
    const QString custom = b->allValuesInfoString();
    b->setCustomVideoSize({640, 480});
    EXPECT_NE(custom, b->allValuesInfoString());

    EXPECT_EQ(a->description(), "MP4(H264, AAC, Auto)");
    a->setVideoBitRate(16000);
    EXPECT_EQ(a->description(), "MP4(H264, AAC, 16000kps)");
    a->setVideoBitRate(VideoParams::kSourceVideoBitRate);
    EXPECT_EQ(a->description(), "MP4(H264, AAC, Original KBPS)");
}

} // namespace app
