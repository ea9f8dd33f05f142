#include "app/ui/PlayerTimeLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace app {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

TEST(PlayerTimeLineTest, TimeTextsCutToWholeSecondsWithUnlimitedHours)
{
    struct Case
    {
        double duration;
        double position;
        const char* timeLine;
        const char* timeBox;
    };
    const Case cases[] = {
        {7384, 65, "00:01:05/02:03:04", "00:01:05"},
        {7384.9, 65.99, "00:01:05/02:03:04", "00:01:05"},
        {3600000, 0, "00:00:00/1000:00:00", "00:00:00"},
        {3600001, 12, "00:00:12/00:00:00", "00:00:12"},
        {kNaN, kNaN, "00:00:00/00:00:00", "00:00:00"},
        {-3, 4, "00:00:04/00:00:00", "00:00:04"},
        {std::numeric_limits<double>::infinity(), 1, "00:00:01/00:00:00", "00:00:01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.duration << " at " << c.position);
        const PlayerTimeLine::TimeTexts texts = PlayerTimeLine::timeTexts(c.duration, c.position);
        EXPECT_EQ(texts.timeLine, QString::fromUtf8(c.timeLine));
        EXPECT_EQ(texts.timeBox, QString::fromUtf8(c.timeBox));
    }
}

TEST(PlayerTimeLineTest, RatioIsZeroOutsideTheItem)
{
    EXPECT_FLOAT_EQ(PlayerTimeLine::ratio(5, 10), 0.5f);
    EXPECT_FLOAT_EQ(PlayerTimeLine::ratio(10, 10), 1.0f);
    for (auto [position, duration] :
         {std::pair{11.0, 10.0}, {-1.0, 10.0}, {kNaN, 10.0}, {5.0, kNaN}, {1.0, 0.0}, {0.0, 0.0}})
        EXPECT_EQ(PlayerTimeLine::ratio(position, duration), 0.0f) << position << " of " << duration;
}

TEST(PlayerTimeLineTest, LayoutKeepsTheTimeBoxInsideTheWindow)
{
    struct Case
    {
        float ratio;
        double windowWidth;
        int progressWidth;
        double cornerRadius;
        double timeBoxX;
    };
    // Bar 6 tall, time box 80 wide.
    const Case cases[] = {
        {0, 800, 10, 3, 0},
        {1, 800, 810, 0, 720},
        {0.5f, 800, 410, 3, 360},
        {0.9995f, 800, 810, 0, 720},
        {0.999f, 800, 809, 3, 720},
        // 12.5 and 13.5 round to even.
        {0.5f, 5, 12, 3, 0},
        {0.5f, 7, 14, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ratio " << c.ratio << " of " << c.windowWidth);
        const PlayerTimeLine::Layout layout = PlayerTimeLine::layout(c.ratio, c.windowWidth, 6, 80);
        EXPECT_EQ(layout.progressWidth, c.progressWidth);
        EXPECT_EQ(layout.progressCornerRadius, c.cornerRadius);
        EXPECT_EQ(layout.timeBoxX, c.timeBoxX);
        EXPECT_EQ(layout.knobCentre, QPointF(c.progressWidth, 3));
    }
}

TEST(PlayerTimeLineTest, SeekTolerancesStayWithinTheItem)
{
    struct Case
    {
        double time;
        double duration;
        double before;
        double after;
    };
    const Case cases[] = {
        {0.005, 10, 1 / 300.0, 3 / 300.0},
        {10, 10, 3 / 300.0, 0},
        {0, 10, 0, 3 / 300.0},
        {5, 10, 3 / 300.0, 3 / 300.0},
        {9.995, 10, 3 / 300.0, 1 / 300.0},
        {2, kNaN, 3 / 300.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.time << " of " << c.duration);
        const PlayerTimeLine::SeekTolerances tolerances =
            PlayerTimeLine::seekTolerances(c.time, c.duration);
        EXPECT_DOUBLE_EQ(tolerances.before, c.before);
        EXPECT_DOUBLE_EQ(tolerances.after, c.after);
    }
}

TEST(PlayerTimeLineTest, PointerPositionsClampToTheItem)
{
    EXPECT_DOUBLE_EQ(PlayerTimeLine::positionAt(10, 200, 800), 2.5);
    EXPECT_DOUBLE_EQ(PlayerTimeLine::positionAt(10, 900, 800), 10);
    EXPECT_DOUBLE_EQ(PlayerTimeLine::positionAt(10, -40, 800), 0);
    EXPECT_DOUBLE_EQ(PlayerTimeLine::onSeekGrid(2.5049), 751 / 300.0);
}

TEST(PlayerTimeLineTest, WindowSizeKeepsTheMovieShapeWithinLimits)
{
    const QSizeF movie(1920, 1080);
    const QSize visible(1440, 875);
    struct Case
    {
        QSize requested;
        QSize allowed;
    };
    const Case cases[] = {
        {{800, 300}, {800, 510}},
        {{500, 900}, {660, 431}},
        {{3000, 100}, {1440, 870}},
        // 382.5 rounds to the even 382.
        {{680, 100}, {680, 442}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested.width());
        EXPECT_EQ(PlayerTimeLine::fixSize(movie, c.requested, visible, 60), c.allowed);
    }
    EXPECT_EQ(PlayerTimeLine::fixSize(QSizeF(), QSize(123, 45), visible, 60), QSize(123, 45));
    EXPECT_EQ(PlayerTimeLine::fixSize(movie, QSize(800, 500), QSize(0, 0), 60), QSize(660, 220))
        << "without a screen the minimum wins";
    EXPECT_EQ(PlayerTimeLine::fixSize(QSizeF(1080, 1920), QSize(800, 500), visible, 60), QSize(800, 875))
        << "a tall movie is held to the visible height";
}

} // namespace app
