#include "platform/media/VideoGeometry.h"

#include <gtest/gtest.h>

using namespace platform::media;

TEST(VideoGeometry, FitKeepsAspectWithEvenSides)
{
    struct Case
    {
        QSize source, box;
        bool enlarge;
        QSize expected;
    };
    const Case cases[] = {
        {{1920, 1080}, {1920, 1080}, false, {1920, 1080}},
        {{1920, 1200}, {1920, 1080}, false, {1728, 1080}}, // 16:10 at 1080p: fitted, not stretched
        {{2560, 1600}, {1280, 720}, false, {1152, 720}},
        {{3840, 2160}, {1920, 1080}, false, {1920, 1080}},
        {{1080, 1920}, {1920, 1080}, false, {608, 1080}}, // portrait into a landscape box
        {{641, 481}, {1920, 1080}, false, {640, 480}},    // fits already: odd sides made even
        {{640, 480}, {1920, 1080}, true, {1440, 1080}},
        {{1001, 333}, {1280, 720}, false, {1000, 332}},
        {{0, 0}, {1280, 720}, false, {1280, 720}},
        {{800, 600}, {0, 0}, false, {800, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2 in %3x%4")
                         .arg(c.source.width())
                         .arg(c.source.height())
                         .arg(c.box.width())
                         .arg(c.box.height())
                         .toStdString());
        EXPECT_EQ(fitSize(c.source, c.box, c.enlarge), c.expected);
    }
}

TEST(VideoGeometry, LetterboxCentresOnEvenOffsets)
{
    EXPECT_EQ(letterboxRect({1920, 1080}, {1920, 1080}), QRect(0, 0, 1920, 1080));
    EXPECT_EQ(letterboxRect({1000, 1000}, {1920, 1080}), QRect(420, 0, 1080, 1080));
    EXPECT_EQ(letterboxRect({1920, 400}, {1280, 720}), QRect(0, 226, 1280, 266));
}
