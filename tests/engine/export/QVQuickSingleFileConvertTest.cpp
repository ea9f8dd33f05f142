#include "engine/export/QVQuickSingleFileConvert.h"

#include "engine/export/QVConvert.h"

#include <gtest/gtest.h>

#include <vector>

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
