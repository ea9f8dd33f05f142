#include "engine/model/PVGeneral.h"
#include "engine/model/ImageFromPixelBuffer.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(PVGeneral, HexDigitsOfNumbersAndComponents)
{
    EXPECT_EQ(PVGeneral::getHexByDecimal(0), "0");
    EXPECT_EQ(PVGeneral::getHexByDecimal(255), "FF");
    EXPECT_EQ(PVGeneral::getHexByDecimal(4096), "1000");
    EXPECT_EQ(PVGeneral::colorStringWithValue(1.0), "FF");
    EXPECT_EQ(PVGeneral::colorStringWithValue(0.5), "7F");
    EXPECT_EQ(PVGeneral::colorStringWithValue(0.01), "02");
}

TEST(PVGeneral, ColourTextsAreReadLeniently)
{
    struct Case
    {
        const char* text;
        bool valid;
        int red, green, blue, alpha;
    };
    const Case cases[] = {
        {" #ff8000 ", true, 255, 128, 0, 255},
        {"0X00FF0080", true, 0, 255, 0, 128},
        {"#FFF", false, 0, 0, 0, 0},
        {"0XFFFF", false, 0, 0, 0, 0},
        {"", false, 0, 0, 0, 0},
        {"#1G2030", true, 1, 32, 48, 255},   // a pair is read for its leading digits
        {"#1122334", true, 17, 34, 51, 255}, // seven digits: alpha only with exactly eight
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QColor color = PVGeneral::colorWithHexString(c.text);
        ASSERT_EQ(color.isValid(), c.valid);
        if (!c.valid)
            continue;
        EXPECT_EQ(color.red(), c.red);
        EXPECT_EQ(color.green(), c.green);
        EXPECT_EQ(color.blue(), c.blue);
        EXPECT_EQ(color.alpha(), c.alpha);
    }
}

TEST(PVGeneral, ColourWrittenAndReadBackTruncatesToEightBits)
{
    EXPECT_EQ(PVGeneral::hexStringWithAlphaColor(QColor(Qt::white)), "#FFFFFFFF");
    EXPECT_EQ(PVGeneral::hexStringWithAlphaColor(QColor()), "");
    EXPECT_EQ(PVGeneral::hexStringWithColor(QColor()), "");

    const QColor grey = QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.5f);
    EXPECT_EQ(PVGeneral::hexStringWithAlphaColor(grey), "#7F7F7F7F");
    const QColor back = PVGeneral::colorWithHexString(PVGeneral::hexStringWithAlphaColor(grey));
    EXPECT_EQ(back.red(), 127);
    EXPECT_EQ(back.alpha(), 127);

    // Exact eighths of 255 survive the trip unchanged.
    const QColor exact(128, 64, 1, 200);
    EXPECT_EQ(PVGeneral::colorWithHexString(PVGeneral::hexStringWithAlphaColor(exact)), exact);
}

TEST(PVGeneral, TimeTextsCountTenths)
{
    EXPECT_EQ(PVGeneral::timeStringWithSeconds(0), "00:00:00.0");
    EXPECT_EQ(PVGeneral::timeStringWithSeconds(3600), "01:00:00.0");
    EXPECT_EQ(PVGeneral::timeStringWithSeconds(61.5), "00:01:01.5");
    EXPECT_EQ(PVGeneral::timeStringWithSeconds(3723.25), "01:02:03.3");
    // Times that agree to a tenth give the same text: how key frames are found.
    EXPECT_EQ(PVGeneral::timeStringWithSeconds(2.04), PVGeneral::timeStringWithSeconds(1.96 + 0.06));
    EXPECT_EQ(PVGeneral::timeIntervalToString(75.5f, "%zi-%zi-%zi-%zi"), "0-1-15-5");
}

TEST(PVGeneral, TimeCodeAndFitSize)
{
    const auto code = PVGeneral::getTimeWithSecord(3661.5, 25);
    EXPECT_EQ(code.hour, 1);
    EXPECT_EQ(code.minute, 1);
    EXPECT_EQ(code.second, 1);
    EXPECT_EQ(code.frame, 12);

    EXPECT_EQ(PVGeneral::fetchFitRectWithSize({1920, 1080}, 4.0 / 3.0, 16.0 / 9.0), QSizeF(1920, 1440));
    EXPECT_EQ(PVGeneral::fetchFitRectWithSize({1920, 1080}, 16.0 / 9.0, 4.0 / 3.0), QSizeF(1920, 1080));
}

TEST(ImageFromPixelBuffer, PictureOutlivesTheBuffer)
{
    QImage image;
    {
        auto buffer = platform::media::PixelBuffer::create(platform::media::PixelFormat::BGRA32, 4, 2);
        ASSERT_TRUE(buffer);
        buffer->fillBlack();
        image = imageFromPixelBuffer(buffer);
        buffer->baseAddress()[0] = 0xFF; // later writes do not reach the picture
    }
    ASSERT_EQ(image.size(), QSize(4, 2));
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_TRUE(imageFromPixelBuffer(nullptr).isNull());
    EXPECT_TRUE(imageWithContentsOfFile("/nonexistent.png").isNull());
}
