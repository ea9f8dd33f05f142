#include "app/recorders/RecorderPanelRules.h"

#include <gtest/gtest.h>

namespace app {

namespace {

using Rules = RecorderPanelRules;

TEST(RecorderPanelRules, SizeMenuListsFixedSizesOnlyOnLargerDisplays)
{
    const QStringList large = Rules::sizePresetTitles(QSizeF(2560, 1440));
    EXPECT_EQ(large, (QStringList{"Custom", "Full Dedudo", "1920×1080", "960×720", "9:16(Portrait)",
                                  "16:9(Widesreen)", "4:3(Standard)", "21:9(Cinema)", "1:1(Instagram)"}));
    // Both sides must be larger than the fixed size.
    const QStringList fullHd = Rules::sizePresetTitles(QSizeF(1920, 1080));
    EXPECT_FALSE(fullHd.contains("1920×1080"));
    EXPECT_TRUE(fullHd.contains("960×720"));
    EXPECT_FALSE(Rules::sizePresetTitles(QSizeF(960, 900)).contains("960×720"));
}

TEST(RecorderPanelRules, SizeLabelNamesTheArea)
{
    struct Case
    {
        QSizeF area;
        QSizeF window;
        QString label;
    };
    const Case cases[] = {
        {{2560, 1440}, {2560, 1440}, "Full Dedudo"}, {{1920, 1080}, {2560, 1440}, "1920×1080"},
        {{1920, 1080}, {1920, 1080}, "Full Dedudo"}, {{960, 720}, {1440, 900}, "960×720"},
        {{960, 721}, {1440, 900}, "Custom"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Rules::sizeLabelFor(c.area, c.window), c.label) << c.area.width() << "x" << c.area.height();
}

TEST(RecorderPanelRules, SizeChoicesAndRatioLock)
{
    const QSizeF area(1000, 700), window(1440, 900);
    const Rules::SizeChoice full = Rules::sizeChoiceFor("Full Dedudo", area, window);
    EXPECT_EQ(full.size, window);
    EXPECT_FALSE(full.lock);
    EXPECT_EQ(Rules::sizeChoiceFor("960×720", area, window).size, QSizeF(960, 720));
    EXPECT_EQ(Rules::sizeChoiceFor("Custom", area, window).size, area);

    const Rules::SizeChoice wide = Rules::sizeChoiceFor("16:9(Widesreen)", area, window);
    EXPECT_TRUE(wide.lock);
    EXPECT_EQ(wide.scale, QSizeF(16, 9));
    const Rules::SizeChoice unknown = Rules::sizeChoiceFor("Odd", area, window);
    EXPECT_TRUE(unknown.lock);
    EXPECT_EQ(unknown.scale, QSizeF(1, 1));

    // 9 × 1000 ÷ 16 = 562.5 rounds half to even.
    EXPECT_EQ(Rules::lockedSize(QSizeF(16, 9), 1000, QSizeF(100, 56), QSizeF(1440, 810)), QSizeF(1000, 562));
    // The width stays within the picker's limits for the ratio.
    EXPECT_EQ(Rules::lockedSize(QSizeF(1, 1), 1000, QSizeF(100, 100), QSizeF(900, 900)), QSizeF(900, 900));
    EXPECT_EQ(Rules::lockedSize(QSizeF(4, 3), 50, QSizeF(120, 90), QSizeF(1200, 900)), QSizeF(120, 90));
}

TEST(RecorderPanelRules, QualityEntriesAndBestResolution)
{
    EXPECT_EQ(Rules::qualityEntriesFor(1081), (QStringList{"4K", "1080P", "720P"}));
    EXPECT_EQ(Rules::qualityEntriesFor(1080), (QStringList{"1080P", "720P"}));
    EXPECT_EQ(Rules::qualityIndexOf("720P"), 2);
    EXPECT_EQ(Rules::qualityIndexOf("15FPS"), -1);
    EXPECT_EQ(Rules::shorterPixelSide(QSizeF(400, 300), Rules::displayScale(2)), 600.0f);
    EXPECT_EQ(Rules::displayScale(0.5), 1.0f);

    EXPECT_TRUE(Rules::needsBestResolution(1, QSizeF(800, 600)));
    EXPECT_FALSE(Rules::needsBestResolution(1, QSizeF(1920, 1200)));
    EXPECT_TRUE(Rules::needsBestResolution(0, QSizeF(1920, 1200)));
    EXPECT_FALSE(Rules::needsBestResolution(2, QSizeF(1280, 720)));
}

TEST(RecorderPanelRules, RateMenus)
{
    struct Case
    {
        int type;
        QSizeF area;
        float scale;
        int quality;
        QStringList entries;
        QString defaultEntry;
    };
    const Case cases[] = {
        {1,
         {400, 300},
         2,
         1,
         {"15fps", "23.976fps", "24fps", "25fps", "29.97fps", "30fps", "50fps", "59.97fps", "60fps"},
         "30fps"},
        {0, {400, 300}, 2, 1, {"15fps", "23.976fps", "24fps", "25fps"}, "25fps"},
        {0, {1200, 800}, 2, 0, {"12fps", "15fps"}, "12fps"},
        {0, {1200, 800}, 2, 1, {"15fps", "20fps"}, "15fps"},
        {0, {360, 360}, 2, 1, {"15fps", "23.976fps", "24fps", "25fps"}, "25fps"}, // 720 pixels exactly
    };
    for (const Case& c : cases) {
        const Rules::RateMenu menu =
            Rules::rateMenuFor(c.type, Rules::shorterPixelSide(c.area, c.scale), c.quality);
        EXPECT_EQ(menu.entries, c.entries) << c.type << " " << c.area.width();
        EXPECT_EQ(menu.entries.value(menu.defaultIndex), c.defaultEntry);
    }

    const Rules::RateMenu custom = Rules::rateMenuFor(1, 600, 1);
    EXPECT_EQ(Rules::rateSelection(custom, "24fps", false), 2); // a chosen rate stays
    EXPECT_EQ(Rules::rateSelection(custom, "24fps", true), 5);
    EXPECT_EQ(Rules::rateSelection(custom, "15FPS", false), 5); // gone: the default
}

TEST(RecorderPanelRules, FrameRateOfAnEntry)
{
    EXPECT_EQ(Rules::fpsFromEntry("23.976fps"), 23u);
    EXPECT_EQ(Rules::fpsFromEntry("29.97fps"), 29u);
    EXPECT_EQ(Rules::fpsFromEntry("30fps"), 30u);
    EXPECT_EQ(Rules::fpsFromEntry("15FPS"), 15u);
    EXPECT_EQ(Rules::fpsFromEntry("fps"), 0u);
}

TEST(RecorderPanelRules, PanelPlacement)
{
    const QSizeF window(1440, 900);
    const qreal hS = 100;
    struct Case
    {
        QRectF area;
        std::optional<QPointF> origin;
    };
    const Case cases[] = {
        {{100, 300, 800, 400}, QPointF(239, 195)}, // below, right-aligned
        {{700, 0, 600, 400}, QPointF(39, 5)},      // touching the bottom: left of the area
        {{100, 0, 600, 400}, QPointF(705, 5)},     // right of the area
        {{0, 0, 1440, 900}, QPointF(779, 5)},      // inside the lower right corner
        {{0, 0, 1000, 100}, QPointF(339, 105)},    // above
        {{500, 50, 500, 800}, std::nullopt},       // no room anywhere
    };
    for (const Case& c : cases)
        EXPECT_EQ(Rules::panelOrigin(c.area, window, hS), c.origin) << c.area.x() << "," << c.area.y();

    EXPECT_EQ(Rules::clampedPanelOrigin(QPointF(-50, 880), window, QSizeF(596, hS)), QPointF(0, 800));
    EXPECT_EQ(Rules::clampedPanelOrigin(QPointF(1000, 10), window, QSizeF(596, hS)), QPointF(844, 10));
}

} // namespace

} // namespace app
