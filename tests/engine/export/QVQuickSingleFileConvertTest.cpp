#include "engine/export/QVQuickSingleFileConvert.h"

#include "engine/export/QVConvert.h"

#include "tests/support/MediaFixture.h"
#include "tests/support/QtApp.h"
#include "tests/support/TempHome.h"

#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <vector>

// Kept apart from the other test files compiled in the same unit.
namespace quick_convert_tests {

using engine::QVConvert;
using engine::QVQuickSingleFileConvert;

TEST(QVQuickSingleFileConvertDecisions, RequestedSizeFitsTheInputsAspect)
{
    struct Case
    {
        QSizeF input, requested, fitted;
    };
    const Case cases[] = {
        {{1920, 1080}, {1280, 1024}, {1280, 720}},
        // Within one hundredth of the input's ratio: taken as asked.
        {{1920, 1080}, {1280, 722}, {1280, 722}},
        {{1080, 1920}, {1280, 720}, {405, 720}},
        // The height comes out even.
        {{1000, 750}, {333, 333}, {333, 250}},
        {{1001, 751}, {640, 640}, {640, 480}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.input.width() << "x" << c.input.height() << " -> " << c.requested.width()
                                        << "x" << c.requested.height());
        EXPECT_EQ(QVQuickSingleFileConvert::fittedSize(c.input, c.requested), c.fitted);
    }
}

TEST(QVQuickSingleFileConvertDecisions, StreamIsCopiedOnlyWhenEverythingAlmostMatches)
{
    const QVariantMap info{{QVConvert::kEncodeInfoVideoCodec, "H264"},
                           {QVConvert::kEncodeInfoVideoSize, QSizeF(1280, 720)},
                           {QVConvert::kEncodeInfoVideoBitRate, qint64(2000)},
                           {QVConvert::kEncodeInfoFrameRate, 30.0f}};
    struct Case
    {
        const char* what;
        const char* codec;
        QSizeF size;
        std::int64_t kbps;
        float fps;
        bool copy;
    };
    const Case cases[] = {
        {"same", "H264", {1280, 720}, 2050, 30, true},
        {"bit rate 100 apart", "H264", {1280, 720}, 2100, 30, false},
        {"bit rate 99 below", "H264", {1280, 720}, 1901, 30, true},
        {"other codec", "H265", {1280, 720}, 2000, 30, false},
        {"9 pixels wider", "H264", {1289, 720}, 2000, 30, true},
        {"10 pixels taller", "H264", {1280, 730}, 2000, 30, false},
        {"frame rate 0.9 off", "H264", {1280, 720}, 2000, 29.1f, true},
        {"frame rate 1 off", "H264", {1280, 720}, 2000, 31, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QVQuickSingleFileConvert::canCopyVideoStream(info, c.codec, c.size, c.kbps, c.fps), c.copy) << c.what;
}

TEST(QVQuickSingleFileConvertDecisions, BlocksMixToTheirAverage)
{
    const std::int16_t a[] = {1000, 20000, -32768, 7};
    const std::int16_t b[] = {-3001, 20000, -32768};
    const auto mixed = QVQuickSingleFileConvert::mergeAudioData({{a, 4}, {b, 3}}, 4);
    // Truncated toward zero; the shorter block is silent past its end.
    EXPECT_EQ(mixed, (std::vector<std::int16_t>{-1000, 20000, -32768, 3}));
    // No blocks: a silent block of the minimum length.
    EXPECT_EQ(QVQuickSingleFileConvert::mergeAudioData({}, 1024), std::vector<std::int16_t>(1024, 0));
    // A block longer than the minimum keeps its length.
    EXPECT_EQ(QVQuickSingleFileConvert::mergeAudioData({{a, 4}}, 2).size(), 4u);
}

TEST(QVQuickSingleFileConvertDecisions, DeclinesTurnedOrCodeclessInputs)
{
    for (const QVariantMap& info :
         {QVariantMap{{QVConvert::kEncodeInfoVideoCodec, "H264"}, {QVConvert::kEncodeInfoVideoAngle, 90},
                      {QVConvert::kEncodeInfoVideoSize, QSizeF(1280, 720)}},
          QVariantMap{{QVConvert::kEncodeInfoVideoSize, QSizeF(1280, 720)}}}) {
        auto convert = QVQuickSingleFileConvert::initWithInputPath("/nowhere/in.mp4");
        convert->setInputPathEncodeInfo(info);
        std::vector<bool> answers;
        convert->convertFileWithOutputPath("/nowhere/out.mp4", "H264", {1280, 720}, 30, 2000, "AAC", 44100, "Stereo",
                                           128, nullptr, nullptr, [&](bool s) { answers.push_back(s); });
        EXPECT_EQ(answers, std::vector<bool>{false});
    }
}

// --- Conversions of generated files ---

namespace {

// The outcome of a quick conversion, which arrives on a worker thread.
struct QuickOutcome
{
    std::mutex mutex;
    std::optional<std::pair<bool, std::optional<platform::Error>>> result;
    std::vector<float> progress;

    QVQuickSingleFileConvert::CompletionHandler completion()
    {
        return [this](bool ok, const std::optional<platform::Error>& e) {
            std::lock_guard lock(mutex);
            result.emplace(ok, e);
        };
    }
    QVQuickSingleFileConvert::ProgressHandler onProgress()
    {
        return [this](float p) {
            std::lock_guard lock(mutex);
            progress.push_back(p);
        };
    }
    bool wait()
    {
        return vdtest::waitUntil(
            [this] {
                std::lock_guard lock(mutex);
                return result.has_value();
            },
            120000);
    }
};

std::string quickErrorText(const std::optional<platform::Error>& error)
{
    return error ? error->message().toStdString() : "no error";
}

QString probeLine(const QString& path)
{
    QProcess ffprobe;
    ffprobe.start("ffprobe", {"-v", "error", "-show_entries", "stream=codec_name,width,height", "-of", "csv=p=0", path});
    ffprobe.waitForFinished(-1);
    return QString::fromUtf8(ffprobe.readAllStandardOutput()).simplified();
}

} // namespace

class QVQuickSingleFileConvertFiles : public vdtest::TempHomeTest
{
protected:
    QString input()
    {
        const QString path = home.filePath("in.mp4");
        if (!QFileInfo::exists(path)) {
            EXPECT_TRUE(vdtest::makeMedia(path, {.seconds = 2, .width = 640, .height = 360, .frameRate = 30,
                                                 .audioFrequency = 440}));
        }
        return path;
    }
};

TEST_F(QVQuickSingleFileConvertFiles, OtherSettingsAreDecodedAndWritten)
{
    const QString output = home.filePath("out.mp4");
    auto convert = QVQuickSingleFileConvert::initWithInputPath(input());
    QuickOutcome outcome;
    std::vector<bool> answers;
    convert->convertFileWithOutputPath(output, "H264", {320, 200}, 30, 800, "AAC", 44100, "Stereo", 128,
                                       outcome.onProgress(), outcome.completion(),
                                       [&](bool s) { answers.push_back(s); });
    ASSERT_EQ(answers, std::vector<bool>{true});
    ASSERT_TRUE(outcome.wait());
    ASSERT_TRUE(outcome.result->first) << quickErrorText(outcome.result->second);
    // Fitted to the input's 16:9.
    EXPECT_EQ(probeLine(output), "h264,320,180 aac");
    ASSERT_FALSE(outcome.progress.empty());
    EXPECT_NEAR(outcome.progress.back(), 1.0f, 0.02f);
}

TEST_F(QVQuickSingleFileConvertFiles, AWriterThatCannotOpenFailsTheJob)
{
    auto convert = QVQuickSingleFileConvert::initWithInputPath(input());
    QuickOutcome outcome;
    convert->convertFileWithOutputPath(home.filePath("no/such/folder/out.mp4"), "H264", {320, 180}, 30, 800, "AAC",
                                       44100, "Stereo", 128, nullptr, outcome.completion(), nullptr);
    ASSERT_TRUE(outcome.wait());
    EXPECT_FALSE(outcome.result->first);
    EXPECT_TRUE(outcome.result->second.has_value());
}

TEST_F(QVQuickSingleFileConvertFiles, CancelStopsTheJob)
{
    auto convert = QVQuickSingleFileConvert::initWithInputPath(input());
    QuickOutcome outcome;
    convert->convertFileWithOutputPath(home.filePath("cancelled.mp4"), "H264", {320, 180}, 30, 800, "AAC", 44100,
                                       "Stereo", 128, nullptr, outcome.completion(), nullptr);
    convert->cancelConvert();
    ASSERT_TRUE(outcome.wait());
    EXPECT_FALSE(outcome.result->first);
    ASSERT_TRUE(outcome.result->second.has_value());
    EXPECT_EQ(outcome.result->second->domain, "com.corva.duvividi");
    EXPECT_EQ(outcome.result->second->message(), "canle converted.");
}

TEST_F(QVQuickSingleFileConvertFiles, AMatchingStreamIsCopied)
{
    const QString output = home.filePath("copied.mkv");
    auto convert = QVQuickSingleFileConvert::initWithInputPath(input());
    const QVariantMap info = convert->inputPathEncodeInfo().isEmpty()
                                 ? QVConvert::initWithInputPath(input())->inputSourceInfo()
                                 : convert->inputPathEncodeInfo();
    QuickOutcome outcome;
    std::vector<bool> answers;
    convert->convertFileWithOutputPath(output, "H264", {640, 360}, 30,
                                       info.value(QVConvert::kEncodeInfoVideoBitRate).toLongLong(), "AAC", 44100,
                                       "Stereo", 128, nullptr, outcome.completion(),
                                       [&](bool s) { answers.push_back(s); });
    ASSERT_EQ(answers, std::vector<bool>{true});
    ASSERT_TRUE(outcome.wait());
    ASSERT_TRUE(outcome.result->first) << quickErrorText(outcome.result->second);
    EXPECT_EQ(probeLine(output), "h264,640,360 aac");
    EXPECT_NE(convert->command(), nullptr);
}

} // namespace quick_convert_tests
