#include "app/capture/AVCombiner.h"
#include "app/capture/AVEncoder.h"
#include "app/capture/RecordingQuality.h"
#include "app/capture/ScreenRecorder.h"
#include "app/capture/WindowFrameClock.h"
#include "platform/media/V4l2DeviceList.h"

#include "support/RecordedV4l2Devices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace app {

using namespace app;

TEST(RecordingQuality, TargetBitRateAndKeyFrames)
{
    struct Case
    {
        int quality;
        int level;
        QSize input;
        QSize box;
        qint64 bitRate;
        int keyFrames;
    };
    const Case cases[] = {
        {1, 1, {1920, 1200}, {1920, 1080}, 1920LL * 1080 * 4, 45},
        {2, 2, {1920, 1080}, {1280, 720}, 1280LL * 720 * 9, 15},
        {0, 0, {}, {7680, 4320}, qint64(7680.0 * 4320 * 2.0 * 1.2), 90},
        {0, 1, {2560, 1440}, {2560, 1440}, qint64(2560.0 * 1440 * 4.0 * 1.2), 45},
        {5, 1, {1920, 1080}, {1280, 720}, 1280LL * 720 * 4, 45}, // any other value is 720p
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quality * 10 + c.level);
        const auto target = RecordingQuality::target(c.quality, c.input, {});
        EXPECT_EQ(target.box, c.box);
        EXPECT_EQ(RecordingQuality::averageBitRate(target.box, c.level, target.sourceSize), c.bitRate);
        EXPECT_EQ(RecordingQuality::maxKeyFrameInterval(c.level), c.keyFrames);
    }
    // The same bit rate for 1080p at level 1 and 720p at level 2.
    EXPECT_EQ(RecordingQuality::averageBitRate({1920, 1080}, 1, false),
              RecordingQuality::averageBitRate({1280, 720}, 2, false));
}

TEST(RecordingQuality, PresetLadderAndPortraitBoxes)
{
    const auto onlyVga = [](const QString& preset) {
        return preset == "640x480";
    };
    auto target = RecordingQuality::target(2, {}, {}, onlyVga);
    EXPECT_EQ(target.box, QSize(640, 480));
    EXPECT_EQ(target.preset, "640x480");
    target = RecordingQuality::target(2, {}, {}, [](const QString&) { return false; });
    EXPECT_EQ(target.box, QSize(1280, 720));
    EXPECT_EQ(RecordingQuality::target(0, {}, {640, 480}).box, QSize(640, 480));
    EXPECT_EQ(RecordingQuality::orientedBox({1920, 1080}, {600, 900}), QSize(1080, 1920));
    EXPECT_EQ(RecordingQuality::orientedBox({1920, 1080}, {500, 500}), QSize(1080, 1920));
    EXPECT_EQ(RecordingQuality::orientedBox({1920, 1080}, {900, 600}), QSize(1920, 1080));
}

// A camera's picture in the file: its own size within the quality's box,
// never enlarged, its shape kept with even sides.
TEST(RecordingQuality, CameraSizeWithinTheBox)
{
    struct Case
    {
        QSize box;
        QSize camera;
        QSize expected;
    };
    const Case cases[] = {
        {{1920, 1080}, {1920, 1080}, {1920, 1080}}, {{1280, 720}, {1920, 1080}, {1280, 720}},
        {{1280, 720}, {640, 480}, {640, 480}},      {{1920, 1080}, {640, 480}, {640, 480}},
        {{1280, 720}, {1600, 1200}, {960, 720}},    {{1920, 1080}, {3840, 1600}, {1920, 800}},
        {{1280, 720}, {1366, 768}, {1280, 720}},    {{1280, 720}, {}, {1280, 720}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecordingQuality::cameraSize(c.box, c.camera), c.expected)
            << c.camera.width() << "x" << c.camera.height();
}

// The format a camera opens, from the formats cameras list (replayed):
// the largest picture within the quality's box at the asked rate, the rate
// before the size, a raw encoding where it serves as well.
TEST(CameraFormatChoice, LargestWithinTheBoxAtTheRate)
{
    vdtest::ReplayedV4l2Io io;
    const QList<platform::media::CaptureDevice::Description> cameras =
        platform::media::V4l2DeviceList::descriptions(io);
    ASSERT_GE(cameras.size(), 2);
    const auto laptop = cameras.at(0).formats; // MJPEG to 1080p at 30, YUYV to 1080p at 5
    const auto usb = cameras.at(1).formats;    // 4:3: 640 x 480 and 1280 x 960
    struct Case
    {
        const char* what;
        QList<platform::media::CaptureDeviceFormat> formats;
        QSize box;
        double fps;
        QString chosen; // encoding and size, empty for none
    };
    const Case cases[] = {
        {"1080P at 30", laptop, {1920, 1080}, 30, "mjpeg 1920x1080"},
        {"720P at 30", laptop, {1280, 720}, 30, "mjpeg 1280x720"},
        {"the rate before the size", laptop.mid(0, laptop.size() - 1), {1920, 1080}, 30, "mjpeg 1280x720"},
        {"raw where it serves as well", laptop, {640, 480}, 30, "yuyv422 640x480"},
        {"no format reaches the rate: the fastest", laptop, {1920, 1080}, 60, "mjpeg 1920x1080"},
        {"nothing fits the box: the smallest", laptop, {160, 120}, 30, "yuyv422 320x240"},
        {"4:3 within 1080P", usb, {1920, 1080}, 30, "mjpeg 1280x960"},
        {"4:3 too tall for 720P", usb, {1280, 720}, 30, "yuyv422 640x480"},
        {"a portrait box", usb, {1080, 1920}, 30, "mjpeg 1280x960"},
        {"no formats", {}, {1920, 1080}, 30, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int index = RecordingQuality::cameraFormatIndex(c.formats, c.box, c.fps);
        QString chosen;
        if (index >= 0) {
            const auto& format = c.formats.at(index);
            chosen = QStringLiteral("%1 %2x%3")
                         .arg(format.pixelFormat)
                         .arg(format.dimensions.width())
                         .arg(format.dimensions.height());
        }
        EXPECT_EQ(chosen, c.chosen);
    }
}

TEST(RecordingQuality, FastMachineByProductName)
{
    EXPECT_FALSE(RecordingQuality::useHignQuality("MacBookAir7,2"));
    EXPECT_TRUE(RecordingQuality::useHignQuality("MacBookPro15,1"));
    EXPECT_TRUE(RecordingQuality::useHignQuality(""));
    EXPECT_TRUE(RecordingQuality::useHignQuality("ADP3,2"));
    EXPECT_FALSE(RecordingQuality::useHignQuality("iMac8,1"));
}

TEST(RecordingQuality, WindowBoxCapsTheShortSide)
{
    struct Case
    {
        QSize image;
        int quality;
        QSize box;
        bool keepBest;
    };
    const Case cases[] = {
        {{3840, 2160}, 1, {1920, 1080}, false}, // 3840 × 0.5 ÷ 1920 = 1.0 > 0.8
        {{1000, 600}, 1, {1000, 600}, true},    // would grow to 1800 × 1080
        {{0, 0}, 1, {1280, 960}, true},         // no picture: 1280 × 960
        {{2560, 1600}, 2, {1152, 720}, false},
        {{1600, 2560}, 1, {1080, 1728}, true}, // 1600 × 0.5 ÷ 1080 = 0.74
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image.width());
        const auto box = RecordingQuality::windowBox(c.image, c.quality, true);
        EXPECT_EQ(box.box, c.box);
        EXPECT_EQ(box.keepBestResolution, c.keepBest);
    }
}

TEST(FrameEncoderTables, BitRatesFrameRatesAndTimes)
{
    EXPECT_EQ(qint64(1920 * 1080 * AVEncoder::bitRateFactor(0)), 4976640);
    EXPECT_EQ(AVEncoder::maxKeyFrameInterval(0), 90);
    EXPECT_EQ(qint64(1920 * 1080 * AVEncoder::bitRateFactor(2)), 22394880);
    EXPECT_EQ(AVEncoder::maxKeyFrameInterval(2), 15);
    EXPECT_EQ(AVEncoder::maxKeyFrameInterval(1), 45);

    struct Fps
    {
        QSizeF size;
        bool camera;
        unsigned fps;
    };
    for (const Fps& c :
         {Fps{{1280, 720}, false, 20}, Fps{{1000, 700}, false, 25}, Fps{{2560, 1440}, false, 15},
          Fps{{1280, 720}, true, 15}, Fps{{1000, 700}, true, 20}, Fps{{2560, 1440}, true, 11}}) {
        SCOPED_TRACE(c.size.width());
        EXPECT_EQ(AVEncoder::defaultFPSForVideoSize(c.size, c.camera), c.fps);
    }
    EXPECT_EQ(AVEncoder::frameTimeValue(0.0f), 0);
    EXPECT_EQ(AVEncoder::frameTimeValue(0.005f), 1);
    EXPECT_EQ(AVEncoder::frameTimeValue(1.0f), 301);
}

TEST(FrameEncoderTables, PixelFormatsFromBitmapInfo)
{
    struct Case
    {
        uint32_t info;
        uint32_t format;
    };
    const Case cases[] = {
        {0x2000 | 2, AVEncoder::kPixelFormat32BGRA}, {0x2000 | 6, AVEncoder::kPixelFormat32BGRA},
        {0x4000 | 2, AVEncoder::kPixelFormat32ARGB}, {0 | 5, AVEncoder::kPixelFormat32RGBA},
        {0x2000 | 1, AVEncoder::kPixelFormat32ABGR}, {0 | 0, AVEncoder::kPixelFormat24RGB},
        {0x2000 | 0, AVEncoder::kPixelFormat24BGR},  {0x3000 | 2, AVEncoder::kPixelFormat32ARGB},
        {0x2000 | 7, AVEncoder::kPixelFormat8},      {12, AVEncoder::kPixelFormat8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.info);
        EXPECT_EQ(AVEncoder::pixelFormatTypeForBitmapInfo(c.info), c.format);
    }
    EXPECT_EQ(AVEncoder::bitmapInfoForPixelFormatType(AVEncoder::kPixelFormat32BGRA), 8198u);
    EXPECT_EQ(AVEncoder::bitmapInfoForPixelFormatType(AVEncoder::kPixelFormat32ARGB), 16390u);
    EXPECT_EQ(AVEncoder::bitmapInfoForPixelFormatType(AVEncoder::kPixelFormat32ABGR), 8193u);
    EXPECT_EQ(AVEncoder::bitmapInfoForPixelFormatType(AVEncoder::kPixelFormat32RGBA), 16385u);
    EXPECT_EQ(AVEncoder::bitmapInfoForPixelFormatType(AVEncoder::kPixelFormat8), 7u);
    EXPECT_EQ(AVEncoder::pixelFormatTypeForImage(QImage(4, 4, QImage::Format_ARGB32)),
              AVEncoder::kPixelFormat32BGRA);
    EXPECT_EQ(AVEncoder::pixelFormatTypeForImage(QImage(4, 4, QImage::Format_RGB888)),
              AVEncoder::kPixelFormat32ARGB);
}

TEST(CombinerTables, FileTypesAndCompressionRates)
{
    using platform::media::ContainerType;
    struct Case
    {
        const char* extension;
        ContainerType type;
    };
    for (const Case& c : {Case{"mp4", ContainerType::MPEG4}, Case{"MP4", ContainerType::MPEG4},
                          Case{"mov", ContainerType::QuickTime}, Case{"QT", ContainerType::QuickTime},
                          Case{"m4v", ContainerType::M4V}, Case{"Mov", ContainerType::MPEG4},
                          Case{"avi", ContainerType::MPEG4}}) {
        SCOPED_TRACE(c.extension);
        EXPECT_EQ(AVCombiner::fileTypeForPathExtention(c.extension), c.type);
    }
    // 1.5 bits per pixel of a frame at level 1 and 0.6 at level 2, at 30 fps.
    EXPECT_EQ(AVCombiner::compressionBitRate({1920, 1080}, 30, 1), qint64(1920 * 1080 * 1.5));
    EXPECT_EQ(AVCombiner::compressionBitRate({1920, 1080}, 30, 2), qint64(1920 * 1080 * 0.6));
    EXPECT_EQ(AVCombiner::compressionBitRate({1920, 1080}, 30, 7),
              AVCombiner::compressionBitRate({1920, 1080}, 30, 2));
}

TEST(WindowFrameClock, TimerIntervalAndCatchUp)
{
    EXPECT_DOUBLE_EQ(WindowFrameClock::timerInterval(30), 1.0 / 60);
    EXPECT_DOUBLE_EQ(WindowFrameClock::timerInterval(10), 0.05);
    EXPECT_DOUBLE_EQ(WindowFrameClock::timerInterval(120), 1.0 / 60);

    WindowFrameClock clock;
    clock.setFps(10);
    clock.reset();
    clock.restart(100.0);
    EXPECT_EQ(clock.nextFrame(100.0), 0); // the first frame is at time 0
    EXPECT_TRUE(clock.isAheadOfClock(100.05));
    EXPECT_EQ(clock.nextFrame(100.1), 1);
    // Half a second without a grab: the missing frames are skipped.
    EXPECT_EQ(clock.nextFrame(100.65), 5);
    EXPECT_DOUBLE_EQ(clock.presentationTime(), 0.5);
    // A pause of 10 s: the clock restarts from the last frame written.
    clock.restart(110.7);
    EXPECT_EQ(clock.nextFrame(110.7), 6);
    EXPECT_DOUBLE_EQ(clock.presentationTime(), 0.6);
}

TEST(ScreenRecorderLevels, MeanOfFiniteChannelsHalved)
{
    EXPECT_FLOAT_EQ(ScreenRecorder::levelForChannelPowers({-20, -40}), 35);
    EXPECT_FLOAT_EQ(ScreenRecorder::levelForChannelPowers({-100}), 0);
    EXPECT_FLOAT_EQ(ScreenRecorder::levelForChannelPowers({-20, std::numeric_limits<float>::infinity()}), 40);
    EXPECT_FLOAT_EQ(ScreenRecorder::levelForChannelPowers({}), 0);
    EXPECT_FLOAT_EQ(ScreenRecorder::levelForChannelPowers({0}), 50);
}

} // namespace app
