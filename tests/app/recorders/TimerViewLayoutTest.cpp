#include "app/recorders/TimerViewLayout.h"

#include <gtest/gtest.h>

namespace app {

namespace {

using namespace TimerViewLayout;

const QSizeF kTimerTestBox(kBoxSide, kBoxSide);

TEST(TimerViewLayout, BoxIsCentredOnTheAreaOrOnTheViewWhenTheGrownAreaSticksOut)
{
    struct Case
    {
        const char* name;
        QRectF area;
        QRectF bounds;
        QPointF centre;
    };
    const Case cases[] = {
        {"area smaller than the box", {300, 300, 50, 40}, {0, 0, 1440, 900}, {325, 320}},
        {"area larger than the box", {100, 200, 800, 600}, {0, 0, 1440, 900}, {500, 500}},
        {"grown area sticks out at the left", {10, 300, 50, 50}, {0, 0, 1440, 900}, {720, 450}},
        {"grown area sticks out at the top", {600, 850, 40, 40}, {0, 0, 1440, 900}, {720, 450}},
        {"grown area exactly fills the view", {0, 0, 321, 321}, {0, 0, 321, 321}, {160.5, 160.5}},
        {"view smaller than the box", {10, 10, 20, 20}, {0, 0, 200, 100}, {100, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRectF area = fittedRect(c.area, kTimerTestBox, c.bounds);
        EXPECT_EQ(area.center(), c.centre);
        EXPECT_EQ(boxFrame(area.center()), QRectF(c.centre.x() - 160, c.centre.y() - 160, 321, 321));
    }
}

TEST(TimerViewLayout, GrowingKeepsLargerSidesAndTheCentre)
{
    EXPECT_EQ(grownToBox({100, 100, 50, 400}, kTimerTestBox), QRectF(-35.5, 100, 321, 400));
    EXPECT_EQ(grownToBox({100, 100, 400, 50}, kTimerTestBox), QRectF(100, -35.5, 400, 321));
}

TEST(TimerViewLayout, DisplayIsTheFirstHoldingThePoint)
{
    const QList<QRectF> displays = {{0, 0, 1440, 900}, {1440, 0, 1920, 1080}};
    EXPECT_EQ(displayFrameAt(displays, {720, 450}), displays[0]);
    // The line between two displays belongs to the one it starts.
    EXPECT_EQ(displayFrameAt(displays, {1440, 450}), displays[1]);
    EXPECT_EQ(displayFrameAt(displays, {-5, 450}), QRectF(0, 0, 0, 0));
    EXPECT_TRUE(displayFrameAt(displays, {-5, 450}).isEmpty());
}

TEST(TimerViewLayout, TallMainLineLiftsTheCountAndTheLine)
{
    const QRectF timeLbl(60, 131, 201, 150);
    const QRectF alertLbl(60, 84, 201, 22);
    struct Case
    {
        QSizeF text;
        qreal lift;
    };
    for (const Case& c : {Case{{120, 17}, 0}, Case{{120, 20}, 0}, Case{{190, 34}, 20}}) {
        SCOPED_TRACE(c.text.height());
        const MainLineFrames frames = mainLineFrames(321, c.text, timeLbl, alertLbl);
        EXPECT_EQ(frames.timeLbl, timeLbl.translated(0, c.lift));
        const QRectF line(160.5 - c.text.width() / 2 - 5, 84 + c.lift, c.text.width() + 10,
                          c.text.height() + 5);
        EXPECT_EQ(frames.alertLbl, line);
        EXPECT_EQ(frames.alertIv, QRectF(line.x() - 30, line.y() + 1, line.width() + 60, line.height()));
    }
}

TEST(TimerViewLayout, SecondLineSitsCloserWhenItIsTall)
{
    const QRectF alertLbl(95.5, 84, 140, 22);
    struct Case
    {
        QSizeF text;
        qreal gap;
    };
    for (const Case& c : {Case{{100, 17}, 10}, Case{{130, 34}, 5}}) {
        SCOPED_TRACE(c.text.height());
        const SubLineFrames frames = subLineFrames(321, c.text, alertLbl);
        const QRectF line(160.5 - c.text.width() / 2 - 5, 84 - 22 - c.gap, 140, c.text.height() + 5);
        EXPECT_EQ(frames.markText, line);
        EXPECT_EQ(frames.markIV, QRectF(line.x() - 30, line.y() + 1, 200, line.height()));
    }
}

TEST(TimerViewLayout, PlainMainLinePutsTheSecondImageBelowItsText)
{
    EXPECT_EQ(plainMainLineMarkImage({60, 84, 201, 22}, 17, {30, 40, 261, 22}),
              QRectF(30, 84 + 22 - 17 - 5 - 22, 261, 22));
}

TEST(TimerViewLayout, CountNeverShowsLessThanZero)
{
    struct Case
    {
        qint64 seconds;
        qint64 milliseconds;
        qint64 elapsed;
        qint64 digit;
    };
    const Case cases[] = {
        {3, 0, 0, 3},    {3, 1000, 1, 2}, {3, 995, 1, 2},  // a tick a few milliseconds early
        {3, 980, 0, 3},  {3, 2500, 2, 1}, {3, 3000, 3, 0}, // the end
        {3, 5200, 5, 0},                                   // a late tick skips past the end
        {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.milliseconds);
        EXPECT_EQ(elapsedWholeSeconds(c.milliseconds), c.elapsed);
        EXPECT_EQ(countdownDigit(c.seconds, c.elapsed), c.digit);
    }
}

TEST(TimerViewLayout, MoveEndsAtTheItemMovedIntoTheOverlay)
{
    EXPECT_EQ(moveEndPoint({1300, 878}, 0, 0), QPointF(1300, 878));
    EXPECT_EQ(moveEndPoint({1300, 878}, 0, 120), QPointF(1360, 878));
    // An overlay on a display to the right: x counts from its left edge, y
    // stays the item's own.
    EXPECT_EQ(moveEndPoint({2000, 1050}, 1440, 120), QPointF(620, 1050));
}

} // namespace

} // namespace app
