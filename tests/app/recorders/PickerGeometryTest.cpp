#include "app/recorders/PickerGeometry.h"

#include <gtest/gtest.h>

using namespace app;

namespace {

// The menu-bar screen and a taller one to its right.
const QList<PickerScreen> kTwoScreens = {
    {QRectF(0, 0, 800, 600), 1.0, 1},
    {QRectF(800, 0, 640, 700), 2.0, 2},
};

// A window on the second screen, reaching above the menu-bar screen's top.
const PickerWindow kRightWindow{42, QRectF(850, -50, 400, 300), "Notes", "editor"};

} // namespace

TEST(PickerGeometryTest, WindowOnTheSecondScreenInItsLocalCoordinates)
{
    EXPECT_EQ(PickerGeometry::menuBarScreenHeight(kTwoScreens), 600);
    EXPECT_EQ(PickerGeometry::globalRect(kRightWindow.bounds, 600), QRectF(850, 350, 400, 300));
    const auto screen = PickerGeometry::screenOfWindow(kTwoScreens, kRightWindow.bounds);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->displayID, 2u);
    EXPECT_EQ(PickerGeometry::localCropRectForWindow(kTwoScreens, {kRightWindow}, 42, QRectF(1, 2, 3, 4)),
              QRectF(50, 350, 400, 300));
}

TEST(PickerGeometryTest, WindowScreenFallsBackFromCentreToTopCorners)
{
    const struct
    {
        QRectF bounds;
        std::optional<uint32_t> displayID;
    } cases[] = {
        {QRectF(100, 100, 200, 100), 1u},  // centre on the menu-bar screen
        {QRectF(700, 100, 600, 100), 2u},  // centre (1000, 450) on the second screen
        {QRectF(780, 100, 10, 1400), 1u},  // centre below every screen, top-left on the first
        {QRectF(-300, 100, 310, 900), 1u}, // centre and top-left off screen, top-right on the first
        {QRectF(2000, 100, 50, 50), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bounds.x() << "," << c.bounds.y());
        const auto screen = PickerGeometry::screenOfWindow(kTwoScreens, c.bounds);
        ASSERT_EQ(screen.has_value(), c.displayID.has_value());
        if (screen) {
            EXPECT_EQ(screen->displayID, *c.displayID);
        }
    }
}

TEST(PickerGeometryTest, CropRectDefaultsForMissingOrStrayWindows)
{
    const QRectF fallback(5, 6, 7, 8);
    const PickerWindow stray{7, QRectF(3000, 3000, 10, 10), "", ""};
    EXPECT_EQ(PickerGeometry::localCropRectForWindow(kTwoScreens, {kRightWindow, stray}, 99, fallback),
              fallback);
    EXPECT_EQ(PickerGeometry::localCropRectForWindow(kTwoScreens, {kRightWindow, stray}, 7, fallback),
              fallback);
    EXPECT_EQ(PickerGeometry::localCropRectForWindow({}, {kRightWindow}, 42, fallback), fallback);
}

TEST(PickerGeometryTest, PositionsFindTheirScreen)
{
    const struct
    {
        QPointF global;
        QPointF local;
        uint32_t displayID;
    } cases[] = {
        {QPointF(100, 50), QPointF(100, 50), 1},
        {QPointF(900, 400), QPointF(100, 400), 2},
        {QPointF(800, 0), QPointF(0, 0), 2}, // the shared edge belongs to the right screen
        {QPointF(799.5, 599.5), QPointF(799.5, 599.5), 1},
        {QPointF(100, 650), QPointF(100, 650), 0}, // above the shorter screen: on none
        {QPointF(-1, 10), QPointF(-1, 10), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.global.x() << "," << c.global.y());
        EXPECT_EQ(PickerGeometry::localPosition(kTwoScreens, c.global), c.local);
        EXPECT_EQ(PickerGeometry::displayID(kTwoScreens, c.global), c.displayID);
    }
}

TEST(PickerGeometryTest, HorizontalExtentAlwaysIncludesZero)
{
    const struct
    {
        QList<PickerScreen> screens;
        qreal minX;
        qreal maxX;
    } cases[] = {
        {{{QRectF(0, 0, 800, 600), 1, 1}, {QRectF(-640, 0, 640, 480), 1, 2}}, -640, 800},
        {{{QRectF(0, 0, 800, 600), 1, 1}}, 0, 800},
        {kTwoScreens, 0, 1440},
        {{{QRectF(100, 0, 300, 200), 1, 1}}, 0, 400},
        {{{QRectF(-900, 0, 300, 200), 1, 1}}, -900, 0},
        {{}, 0, 0},
    };
    for (const auto& c : cases) {
        const PickerMinAndMaxX extent = PickerGeometry::minAndMaxX(c.screens);
        EXPECT_EQ(extent.minOringX, c.minX);
        EXPECT_EQ(extent.maxOringX, c.maxX);
    }
}

TEST(PickerGeometryTest, AnAreaBelongsToTheScreenThatHoldsMostOfIt)
{
    const QList<PickerScreen> one = {{QRectF(0, 0, 1920, 1080), 1, 7}};
    // The main screen, one to its left and a third, smaller, above it.
    const QList<PickerScreen> three = {
        {QRectF(0, 0, 800, 600), 1, 1},
        {QRectF(-640, 0, 640, 480), 1, 2},
        {QRectF(100, 600, 400, 300), 2, 3},
    };
    const struct
    {
        const char* what;
        QList<PickerScreen> screens;
        QRectF area;
        uint32_t displayID;
    } cases[] = {
        {"one screen, inside", one, QRectF(100, 100, 640, 480), 7},
        {"one screen, the whole of it", one, QRectF(0, 0, 1920, 1080), 7},
        {"one screen, partly off it", one, QRectF(1800, 1000, 400, 300), 7},
        {"one screen, off it", one, QRectF(3000, 0, 100, 100), 7},
        {"two screens, on the second", kTwoScreens, QRectF(900, 100, 320, 240), 2},
        {"two screens, mostly on the first", kTwoScreens, QRectF(600, 100, 300, 200), 1},
        {"two screens, mostly on the second", kTwoScreens, QRectF(700, 100, 300, 200), 2},
        {"two screens, on the second above the first's top", kTwoScreens, QRectF(900, 620, 100, 50), 2},
        {"two screens, an even split goes to the earlier", kTwoScreens, QRectF(700, 100, 200, 200), 1},
        {"two screens, listed the other way round",
         {kTwoScreens[1], kTwoScreens[0]},
         QRectF(700, 100, 200, 200),
         2},
        {"two screens, a point goes by its centre", kTwoScreens, QRectF(900, 100, 0, 0), 2},
        {"two screens, on neither", kTwoScreens, QRectF(-500, -500, 100, 100), 1},
        {"three screens, on the left one", three, QRectF(-600, 10, 300, 200), 2},
        {"three screens, on the upper one", three, QRectF(150, 650, 200, 200), 3},
        {"three screens, across all three, most on the main", three, QRectF(-100, 400, 400, 300), 1},
        {"three screens, across two, most on the upper", three, QRectF(200, 560, 200, 300), 3},
        {"no screens", {}, QRectF(0, 0, 100, 100), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PickerGeometry::displayIDForArea(c.screens, c.area), c.displayID);
    }
}

TEST(PickerGeometryTest, MenuBarScreenIsTheLastAtTheOrigin)
{
    EXPECT_EQ(PickerGeometry::menuBarScreenHeight({}), 0);
    EXPECT_EQ(PickerGeometry::menuBarScreenHeight({{QRectF(10, 0, 800, 600), 1, 1}}), 0);
    EXPECT_EQ(
        PickerGeometry::menuBarScreenHeight({{QRectF(0, 0, 800, 600), 1, 1}, {QRectF(0, 0, 640, 480), 1, 2}}),
        480);
}

TEST(PickerGeometryTest, HitTestPicksTheFrontEligibleWindow)
{
    const uint32_t host = 1000;
    const PickerWindow hostWindow{host, QRectF(800, 0, 640, 700), "Picker", "vidlark-dedudo"};
    const PickerWindow cursor{5, QRectF(890, 184, 32, 32), "Cursor", "system"};
    const PickerWindow menuBar{6, QRectF(0, 0, 800, 24), "Menubar", "Window Server"};
    const PickerWindow desktop{7, QRectF(800, -100, 640, 700), "Desktop", "files"};
    // Covers the second screen once its bounds are read as whole numbers.
    const PickerWindow roundedDesktop{8, QRectF(800.7, -100.4, 640.9, 700), "Desktop", "files"};
    const PickerWindow frontElsewhere{9, QRectF(0, 0, 300, 300), "Other", "other"};
    const PickerWindow underMenuBar{10, QRectF(10, 10, 300, 300), "Mail", "mail"};

    const struct
    {
        const char* what;
        QList<PickerWindow> windows;
        QPointF global;
        uint32_t expected;
    } cases[] = {
        {"only window under the pointer", {kRightWindow}, QPointF(900, 400), 42},
        {"a window in front elsewhere", {frontElsewhere, kRightWindow}, QPointF(900, 400), 42},
        {"the front one of two over the point",
         {{11, QRectF(880, 180, 50, 50), "", ""}, kRightWindow},
         QPointF(900, 400),
         11},
        {"host, pointer and desktop skipped",
         {hostWindow, cursor, desktop, kRightWindow},
         QPointF(900, 400),
         42},
        {"desktop with fractional bounds", {roundedDesktop}, QPointF(900, 400), 0},
        {"menu bar skipped", {menuBar, underMenuBar}, QPointF(100, 585), 10},
        {"outside every window", {kRightWindow}, QPointF(1300, 100), 0},
        {"no windows", {}, QPointF(900, 400), 0},
        // The left edge holds the point, the right edge does not.
        {"on the left edge", {kRightWindow}, QPointF(850, 400), 42},
        {"on the right edge", {kRightWindow}, QPointF(1250, 400), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PickerGeometry::windowAt(kTwoScreens, c.windows, c.global, host), c.expected);
    }
}

TEST(PickerGeometryTest, HitTestOffEveryScreenKeepsFullSizedWindows)
{
    // No screen lies under the point, so no window counts as a desktop.
    const PickerWindow sized{3, QRectF(1500, -200, 100, 100), "", ""};
    EXPECT_EQ(PickerGeometry::windowAt(kTwoScreens, {sized}, QPointF(1550, 750), 0), 3u);
}

TEST(PickerGeometryTest, HitTestSkipsAWindowCoveringTheScreenFromTheBottomUp)
{
    // A screen raised above the global origin: a desktop window may sit at
    // y = 0 with the screen's size instead of at the screen's own frame.
    const QList<PickerScreen> screens = {{QRectF(0, 0, 800, 600), 1, 1}, {QRectF(800, 100, 640, 500), 1, 2}};
    const PickerWindow atZero{4, QRectF(800, 100, 640, 500), "Desktop", "files"};
    const PickerWindow atFrame{5, QRectF(800, 0, 640, 500), "Desktop", "files"};
    const PickerWindow shorter{6, QRectF(800, 0, 640, 499), "Browser", "browser"};
    EXPECT_EQ(PickerGeometry::windowAt(screens, {atZero, atFrame, shorter}, QPointF(900, 300), 0), 6u);
}
