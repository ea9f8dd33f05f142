#include "app/recorders/CameraPlacementRules.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace app {

namespace {

using CameraRules = CameraPlacementRules;

// The camera window's own limits (its layout's).
const QSizeF kCameraMinSize(100, 75);
const QSizeF kCameraMaxSize(300, 225);

TEST(CameraPlacementRules, FirstFrameIsTheScaledBoxTwentyPointsInFromTheLowerLeft)
{
    struct Case
    {
        const char* what;
        QSize picture;
        QRectF area;
        QRectF frame;
    };
    const Case cases[] = {
        {"three times the box", {640, 480}, {0, 0, 1200, 900}, {20, 20, 300, 225}},
        {"the area's own place counts", {640, 480}, {100, 50, 1200, 900}, {120, 70, 300, 225}},
        // 112.5 rounds half to even.
        {"one and a half times", {640, 480}, {0, 0, 450, 600}, {20, 20, 150, 112}},
        {"187.5 rounds up to even", {640, 480}, {0, 0, 750, 900}, {20, 20, 250, 188}},
        {"never more than three times", {640, 480}, {0, 0, 2560, 1440}, {20, 20, 300, 225}},
        {"never less than the box", {640, 480}, {0, 0, 200, 120}, {20, 20, 100, 75}},
        {"a wide picture fits the box's width", {1280, 720}, {0, 0, 1200, 900}, {20, 20, 300, 169}},
        {"a tall picture fits its height", {480, 640}, {0, 0, 300, 300}, {20, 20, 56, 75}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<QRectF> frame = CameraRules::initialFrame(c.picture, c.area);
        ASSERT_TRUE(frame.has_value());
        EXPECT_EQ(*frame, c.frame);
    }
    EXPECT_FALSE(CameraRules::initialFrame(QSize(0, 480), QRectF(0, 0, 1200, 900)).has_value());
}

TEST(CameraPlacementRules, ReplacementFollowsTheAreaKeepingOneNearEdge)
{
    const QRectF square(0, 0, 600, 600);
    struct Case
    {
        const char* what;
        QRectF area;
        QRectF frame;
        QRectF expected;
    };
    const Case cases[] = {
        // The sides grow by 1.5: the size too; the left distance stays 10.
        {"near the left edge", {0, 0, 900, 900}, {10, 250, 100, 75}, {10, 375, 150, 112.5}},
        {"near the left edge of a moved area",
         {100, 50, 900, 900},
         {10, 250, 100, 75},
         {110, 425, 150, 112.5}},
        {"in the middle", {0, 0, 900, 600}, {250, 262.5, 100, 75}, {387.5, 253.125, 125, 93.75}},
        // Near the bottom and the right: the bottom holds, x follows the
        // proportional rule (the right anchor would give x 755).
        {"near the bottom and the right", {0, 0, 900, 600}, {480, 30, 100, 75}, {732.5, 30, 125, 93.75}},
        {"near the right edge", {0, 0, 900, 600}, {480, 300, 100, 75}, {755, 290.625, 125, 93.75}},
        {"near the top edge", {0, 0, 600, 900}, {250, 500, 100, 75}, {237.5, 781.25, 125, 93.75}},
        // Halved sides: the size stops at the smallest, the centre keeps its place.
        {"shrunk to the smallest size", {0, 0, 600, 300}, {250, 262.5, 100, 75}, {250, 112.5, 100, 75}},
        {"grown to the largest size", {0, 0, 1800, 1800}, {250, 262.5, 150, 112.5}, {825, 843.75, 300, 225}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QRectF frame =
            CameraRules::replacedFrame(c.area, square, c.frame, kCameraMinSize, kCameraMaxSize);
        EXPECT_EQ(frame, c.expected);
    }

    // A frame whose proportional place would leave the area is kept inside it.
    const QRectF clamped =
        CameraRules::replacedFrame(QRectF(0, 0, 300, 300), QRectF(0, 0, 1200, 1200),
                                   QRectF(1000, 1000, 140, 105), kCameraMinSize, kCameraMaxSize);
    EXPECT_EQ(clamped, QRectF(200, 225, 100, 75));
}

TEST(CameraPlacementRules, RenderRectIsTheCameraFrameInFractionsOfTheSelection)
{
    EXPECT_EQ(CameraRules::renderRect(QRectF(20, 20, 300, 225), QRectF(0, 0, 1200, 900)),
              QRectF(20.0 / 1200, 20.0 / 900, 0.25, 0.25));
    EXPECT_EQ(CameraRules::renderRect(QRectF(120, 70, 150, 112), QRectF(100, 50, 600, 450)),
              QRectF(20.0 / 600, 20.0 / 450, 0.25, 112.0 / 450));
    EXPECT_TRUE(CameraRules::renderRect(QRectF(20, 20, 300, 225), QRectF()).isEmpty());
}

TEST(CameraPlacementRules, SwitchNeedsACameraAndThreeHundredPointsEachWay)
{
    const QString noCamera =
        "The picture-in-picture recording is unable to be opened since it failed to detect "
        "camera device.";
    const auto tooSmall = [](const char* size) {
        return QStringLiteral("The picture-in-picture recording cannot be opened since your target recording "
                              "area is less than %1.")
            .arg(QLatin1String(size));
    };
    struct Case
    {
        const char* what;
        bool hasCamera;
        QSizeF area;
        float scale;
        bool pipOpen;
        bool enabled;
        QString toolTip;
        bool showsOn;
    };
    const Case cases[] = {
        {"no camera", false, {1200, 900}, 1, true, false, noCamera, false},
        {"just large enough, on", true, {300, 300}, 1, true, true, "Picture in Picture Mode", true},
        {"large enough, off", true, {1200, 900}, 1, false, true, "Picture in Picture Mode", false},
        {"too narrow on 1x", true, {299, 400}, 1, true, false, tooSmall("300x300"), false},
        {"too low on 2x", true, {400, 299}, 2, true, false, tooSmall("600x600"), false},
        {"too narrow on 1.5x", true, {299, 400}, 1.5, false, false, tooSmall("450x450"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CameraRules::Switch state = CameraRules::switchFor(c.hasCamera, c.area, c.scale, c.pipOpen);
        EXPECT_EQ(state.enabled, c.enabled);
        EXPECT_EQ(state.toolTip, c.toolTip);
        EXPECT_EQ(state.showsOn, c.showsOn);
    }
}

TEST(CameraPlacementRules, CameraWindowShowsOnlyOverAFinishedLargeEnoughPickWithTheSwitchOn)
{
    EXPECT_TRUE(CameraRules::showsCameraWindow(QSizeF(300, 300), true, true));
    EXPECT_FALSE(CameraRules::showsCameraWindow(QSizeF(299, 300), true, true));
    EXPECT_FALSE(CameraRules::showsCameraWindow(QSizeF(300, 299), true, true));
    EXPECT_FALSE(CameraRules::showsCameraWindow(QSizeF(600, 600), false, true));
    EXPECT_FALSE(CameraRules::showsCameraWindow(QSizeF(600, 600), true, false));
}

} // namespace

} // namespace app
