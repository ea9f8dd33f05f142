#include "app/recorders/DeviceWindowRules.h"
#include "app/recorders/RecorderPanelRules.h"

#include <gtest/gtest.h>

namespace app {

namespace {

TEST(DeviceWindowRules, ThePictureSetsTheWindowShrunkToTheVisibleAreaAtItsTop)
{
    struct Case
    {
        QSize picture;
        QRect visible;
        QRect frame;
    };
    const Case cases[] = {
        // A portrait phone: the height decides; centred at x 518.
        {{1170, 2532}, {0, 0, 1440, 875}, {518, 0, 404, 875}},
        // The same phone turned: the width decides.
        {{2532, 1170}, {0, 0, 1440, 875}, {0, 0, 1440, 665}},
        // A picture that fits keeps one point per pixel, below a top panel.
        {{390, 844}, {0, 30, 1920, 1050}, {765, 30, 390, 844}},
        // A visible area that starts off the origin.
        {{1170, 2532}, {1440, 25, 1440, 875}, {1958, 25, 404, 875}},
    };
    for (const Case& c : cases) {
        const QSize size = DeviceWindowRules::fittedSize(c.picture, c.visible.size());
        EXPECT_EQ(DeviceWindowRules::fittedFrame(size, c.visible), c.frame)
            << c.picture.width() << "x" << c.picture.height();
    }
    // No picture yet, or one that shrinks to nothing: the window keeps its size.
    EXPECT_TRUE(DeviceWindowRules::fittedSize({}, {1440, 875}).isEmpty());
    EXPECT_TRUE(DeviceWindowRules::fittedSize({100000, 1}, {1440, 875}).isEmpty());
}

TEST(DeviceWindowRules, AUserResizeKeepsThePictureShapeWithinTheScreen)
{
    const QSize portrait(1170, 2532);
    // 500 wide wants 1082 high, beyond a 900-high screen: both shrink.
    EXPECT_EQ(DeviceWindowRules::resizedSize({500, 300}, false, portrait, {1440, 2000}), QSize(500, 1082));
    EXPECT_EQ(DeviceWindowRules::resizedSize({500, 300}, false, portrait, {1440, 900}), QSize(416, 900));
    EXPECT_EQ(DeviceWindowRules::resizedSize({600, 300}, false, portrait.transposed(), {1440, 900}),
              QSize(600, 277));
    // Without a picture the proposal stands; the permission notice sets a floor.
    EXPECT_EQ(DeviceWindowRules::resizedSize({300, 200}, false, {}, {1440, 900}), QSize(300, 200));
    EXPECT_EQ(DeviceWindowRules::resizedSize({300, 800}, true, portrait, {1440, 900}), QSize(452, 800));
    EXPECT_EQ(DeviceWindowRules::resizedSize({500, 200}, true, {}, {1440, 900}), QSize(500, 552));
}

TEST(DeviceWindowRules, FrameRateTitlesGiveWholeRates)
{
    QList<quint64> rates;
    for (const QString& title : DeviceWindowRules::frameRateTitles())
        rates.append(RecorderPanelRules::fpsFromEntry(title));
    EXPECT_EQ(rates, (QList<quint64>{15, 23, 24, 25, 29, 30, 50, 59, 60}));
}

TEST(DeviceWindowRules, TheMenuOffersQualityOnlyWhereTheMachineIsOfferedIt)
{
    DeviceWindowRules::MenuState state{{"Phone A", "Phone B"}, 1, true, 2, "25fps"};
    QList<RecorderMenuGroups::Group> groups = DeviceWindowRules::menuGroups(state);
    ASSERT_EQ(groups.size(), 4);
    EXPECT_EQ(groups.at(0).title, "iOS Dedudo Order");
    EXPECT_EQ(groups.at(0).items, (QStringList{"On Top", "On Bottom"}));
    EXPECT_EQ(groups.at(0).checked, std::nullopt);
    EXPECT_EQ(groups.at(1).items, (QStringList{"Phone A", "Phone B"}));
    EXPECT_EQ(groups.at(1).checked, 1);
    EXPECT_EQ(groups.at(2).items, (QStringList{"1080P", "720P"}));
    EXPECT_EQ(groups.at(2).checked, 1);
    EXPECT_EQ(groups.at(3).title, "FPS");
    EXPECT_EQ(groups.at(3).checked, 3);
    EXPECT_EQ(DeviceWindowRules::menuGroupAt(2, true), DeviceWindowRules::MenuGroup::Quality);
    EXPECT_EQ(DeviceWindowRules::menuGroupAt(3, true), DeviceWindowRules::MenuGroup::FrameRate);
    EXPECT_EQ(DeviceWindowRules::menuGroupAt(4, true), std::nullopt);

    state.withQuality = false;
    state.deviceNames.clear();
    state.device.reset();
    groups = DeviceWindowRules::menuGroups(state);
    ASSERT_EQ(groups.size(), 3);
    EXPECT_TRUE(groups.at(1).items.isEmpty());
    EXPECT_EQ(groups.at(2).title, "FPS");
    EXPECT_EQ(groups.at(2).items.value(3), "25fps");
    EXPECT_EQ(DeviceWindowRules::menuGroupAt(2, false), DeviceWindowRules::MenuGroup::FrameRate);
    EXPECT_EQ(DeviceWindowRules::menuGroupAt(3, false), std::nullopt);
    EXPECT_EQ(DeviceWindowRules::menuGroupAt(-1, false), std::nullopt);
}

TEST(DeviceWindowRules, TheErrorTitleSaysWhatWentWrong)
{
    EXPECT_EQ(DeviceWindowRules::errorTitle(true, true, "Anna's iPhone"),
              "Something wrong with Anna's iPhone recording, Please "
              "keep your iPhone/iPad screen orientation locked "
              "in case it is interrupted.");
    EXPECT_EQ(DeviceWindowRules::errorTitle(true, false, "Anna's iPhone"),
              "Something wrong... Please keep your device active.");
    for (bool file : {true, false})
        EXPECT_EQ(DeviceWindowRules::errorTitle(false, file, "Anna's iPhone"),
                  "Recording interrupted. Please check the connection. Do you want to save the clips?");
}

} // namespace

} // namespace app
