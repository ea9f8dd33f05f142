#include "engine/export/QVConvert.h"

#include "engine/export/FFMpegCommandManager.h"

#include "tests/support/QtApp.h"
#include "tests/support/TempHome.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

using engine::QVConvert;
using namespace std::chrono_literals;

namespace {

struct Report
{
    float progress;
    float remaining;
};

// A converter whose deliveries are collected in order.
struct ObservedConvert
{
    std::shared_ptr<QVConvert> convert = QVConvert::create();
    std::vector<Report> reports;
    std::vector<std::pair<bool, std::optional<platform::Error>>> completions;

    ObservedConvert()
    {
        convert->setProgressHandler([this](float p, float r) { reports.push_back({p, r}); });
        convert->setCompletionHandler(
            [this](bool ok, const std::optional<platform::Error>& e) { completions.emplace_back(ok, e); });
    }
};

} // namespace

TEST(QVConvertStatus, SixthReportShowsASlowStartThenOnlyStepsAboveOnePercent)
{
    ObservedConvert observed;
    auto t = std::chrono::steady_clock::time_point{} + 100s;
    for (float p : {0.001f, 0.002f, 0.003f, 0.004f, 0.005f, 0.006f, 0.008f, 0.0105f, 0.012f, 0.021f}) {
        observed.convert->showConvertStatusWithProgress(p, false, false, std::nullopt, t);
        t += 1s;
    }
    ASSERT_TRUE(vdtest::waitForMainQueue());
    ASSERT_EQ(observed.reports.size(), 3u);
    EXPECT_FLOAT_EQ(observed.reports[0].progress, 0.006f);
    // Five seconds for 0.6 %: the rest at that pace.
    EXPECT_NEAR(observed.reports[0].remaining, 5.0 * (1 - 0.006) / 0.006, 0.5);
    EXPECT_FLOAT_EQ(observed.reports[1].progress, 0.0105f);
    EXPECT_FLOAT_EQ(observed.reports[2].progress, 0.021f);
    EXPECT_TRUE(observed.completions.empty());
}

TEST(QVConvertStatus, RemainingTimeExtrapolatesAndProgressStopsAtOne)
{
    ObservedConvert observed;
    const auto start = std::chrono::steady_clock::time_point{} + 100s;
    observed.convert->showConvertStatusWithProgress(0.0f, false, false, std::nullopt, start);
    observed.convert->showConvertStatusWithProgress(0.25f, false, false, std::nullopt, start + 10s);
    observed.convert->showConvertStatusWithProgress(1.7f, false, false, std::nullopt, start + 40s);
    ASSERT_TRUE(vdtest::waitForMainQueue());
    ASSERT_EQ(observed.reports.size(), 2u);
    EXPECT_FLOAT_EQ(observed.reports[0].progress, 0.25f);
    EXPECT_FLOAT_EQ(observed.reports[0].remaining, 30.0f);
    EXPECT_FLOAT_EQ(observed.reports[1].progress, 1.0f);
    EXPECT_FLOAT_EQ(observed.reports[1].remaining, 0.0f);
}

TEST(QVConvertStatus, FinishDeliversOnceAndTheNextConversionStartsItsClockAgain)
{
    ObservedConvert observed;
    const auto start = std::chrono::steady_clock::time_point{} + 100s;
    observed.convert->showConvertStatusWithProgress(0.5f, false, false, std::nullopt, start);
    const auto failure = platform::Error::make("com.corvantis.DuvivIdi", 0, "stop export");
    observed.convert->showConvertStatusWithProgress(1.0f, true, true, failure, start + 50s);
    // A later conversion: its first report starts a new clock, so the 50 s
    // above do not count.
    observed.convert->showConvertStatusWithProgress(0.1f, false, false, std::nullopt, start + 60s);
    observed.convert->showConvertStatusWithProgress(0.5f, false, false, std::nullopt, start + 62s);
    ASSERT_TRUE(vdtest::waitForMainQueue());
    ASSERT_EQ(observed.completions.size(), 1u);
    EXPECT_FALSE(observed.completions[0].first);
    EXPECT_EQ(observed.completions[0].second, failure);
    ASSERT_FALSE(observed.reports.empty());
    EXPECT_FLOAT_EQ(observed.reports.back().progress, 0.5f);
    EXPECT_FLOAT_EQ(observed.reports.back().remaining, 2.0f);
}

TEST(QVConvertSettings, AudioBitRateIsClamped)
{
    const std::pair<std::int64_t, std::int64_t> cases[] = {{32, 64}, {64, 64}, {128, 128}, {256, 256}, {320, 256}, {-5, 64}};
    for (const auto& [given, sent] : cases)
        EXPECT_EQ(QVConvert::clampedAudioBitRate(given), sent) << given;
}

TEST(QVConvertCodecNames, FFmpegCodecsHaveTheirDisplayNames)
{
    // Looked up by this library's ids, named as the converter window knows them.
    const std::pair<const char*, const char*> cases[] = {
        {"h264", "H264"}, {"hevc", "H265"}, {"mpeg4", "MPEG-4"}, {"prores", "Apple ProRes"}, {"aac", "AAC"},
        {"mp3", "MP3"}, {"mp2", "MPEG Audio"}, {"pcm_s16le", "Linear PCM"}, {"wavpack", "WV"}, {"adpcm_yamaha", "MMF"},
        {"vp8", ""}, {"opus", ""}};
    for (const auto& [name, display] : cases) {
        const AVCodecDescriptor* descriptor = avcodec_descriptor_get_by_name(name);
        ASSERT_NE(descriptor, nullptr) << name;
        EXPECT_EQ(QVConvert::codecString(descriptor->id), display) << name;
    }
    EXPECT_EQ(QVConvert::codecString(0), "");
}

class QVConvertFiles : public vdtest::TempHomeTest
{
};

TEST_F(QVConvertFiles, OpeningReportsMissingFilesUnderInfo)
{
    std::optional<platform::Error> error;
    auto convert = QVConvert::initWithInputPath(home.filePath("none.mp4"), &error);
    ASSERT_TRUE(convert);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->domain, "duvividi");
    EXPECT_EQ(error->userInfo.value("info").toString(), "input file no exist");
    EXPECT_EQ(convert->source(), nullptr);
    EXPECT_TRUE(convert->allItems().empty());
}

TEST_F(QVConvertFiles, OutputSizeIsCheckedOnlyForVideo)
{
    ObservedConvert observed;
    observed.convert->convertFileWithOutputPath(home.filePath("out.mp4"), "H264", QSizeF(0, 0), 30, 2000, "AAC",
                                                44100, "Stereo", 128);
    ASSERT_TRUE(vdtest::waitForMainQueue());
    ASSERT_EQ(observed.completions.size(), 1u);
    EXPECT_FALSE(observed.completions[0].first);
    ASSERT_TRUE(observed.completions[0].second.has_value());
    EXPECT_EQ(observed.completions[0].second->domain, "DuvivIDI");
    EXPECT_EQ(observed.completions[0].second->message(), "Output size error");

    // Without a video codec the size is not looked at: the conversion goes on
    // (and fails later for its own reasons, not for the size).
    ObservedConvert audioOnly;
    audioOnly.convert->convertFileWithOutputPath(home.filePath("out.m4a"), "", QSizeF(0, 0), 0, 0, "AAC", 44100,
                                                 "Stereo", 128);
    ASSERT_TRUE(vdtest::waitForMainQueue());
    for (const auto& completion : audioOnly.completions) {
        if (completion.second)
            EXPECT_NE(completion.second->message(), "Output size error");
    }
}

TEST_F(QVConvertFiles, CancelDeletesTheOutputFileButNeverAFolder)
{
    const QString output = home.filePath("out.mp4");
    ObservedConvert observed;
    observed.convert->convertFileWithOutputPath(output, "H264", QSizeF(1280, 720), 30, 2000, "AAC", 44100, "Stereo",
                                                128);
    {
        QFile file(output);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("partial");
    }
    observed.convert->cancel();
    EXPECT_FALSE(QFileInfo::exists(output));

    const QString folder = home.filePath("folder.mp4");
    ASSERT_TRUE(QDir().mkpath(folder));
    ObservedConvert intoFolder;
    intoFolder.convert->convertFileWithOutputPath(folder, "H264", QSizeF(1280, 720), 30, 2000, "AAC", 44100, "Stereo",
                                                  128);
    intoFolder.convert->cancel();
    EXPECT_TRUE(QFileInfo(folder).isDir());
}
