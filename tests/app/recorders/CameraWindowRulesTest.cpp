// The camera recorder window's rules that need no window, and the shared
// recorder-window rules it uses: fitting, resizing, frame-rate titles,
// setting-menu groups, the disk threshold and the time text.

#include "app/recorders/CameraWindowRules.h"
#include "app/recorders/RecorderDiskCheck.h"
#include "app/recorders/RecorderMenuGroups.h"
#include "app/recorders/RecorderPanelRules.h"
#include "app/recorders/RecordingControlRules.h"

#include "support/QtApp.h"

#include <gtest/gtest.h>

namespace app {

namespace {

using namespace CameraWindowRules;

QStringList checkedTitles(const PopMenuEntryList& groups)
{
    QStringList checked;
    for (const PopMenuEntryPtr& group : groups) {
        QString mark = QStringLiteral("-");
        for (const PopMenuEntryPtr& item : group->g_subItems().value_or(PopMenuEntryList{})) {
            if (item->i_isCheck())
                mark = item->i_title().value_or(QString());
        }
        checked.append(group->g_title().value_or(QString()) + QLatin1Char('=') + mark);
    }
    return checked;
}

} // namespace

TEST(CameraWindowRules, FrameRateTitlesGiveWholeRates)
{
    QList<quint64> rates;
    for (const QString& title : frameRateTitles())
        rates.append(RecorderPanelRules::fpsFromEntry(title));
    EXPECT_EQ(frameRateTitles(), (QStringList{"15fps", "23.976fps", "24fps", "25fps", "29.97fps", "30fps"}));
    EXPECT_EQ(rates, (QList<quint64>{15, 23, 24, 25, 29, 30}));
    // The device window's further titles read the same way.
    EXPECT_EQ(RecorderPanelRules::fpsFromEntry(QStringLiteral("59.97fps")), 59u);
    EXPECT_EQ(RecorderPanelRules::fpsFromEntry(QStringLiteral("60fps")), 60u);
}

TEST(CameraWindowRules, TheWindowFollowsTheCameraPicture)
{
    struct Case
    {
        int width;
        QSize camera;
        QSize visible;
        QSize expected;
    };
    const Case cases[] = {
        {800, {1920, 1080}, {1920, 1050}, {800, 450}},    // 16:9 at 800
        {800, {640, 480}, {1920, 1050}, {800, 600}},      // 4:3
        {2400, {1920, 1080}, {1920, 1050}, {1867, 1050}}, // too wide and too high: one factor (1.2857)
        {1400, {1080, 1920}, {1920, 1050}, {591, 1050}},  // portrait: the height limits
        {800, {}, {1920, 1050}, {}},                      // no camera size: the window keeps its own
        {2400, {1920, 1080}, {}, {2400, 1350}},           // on no screen: no shrinking
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.width << " for " << c.camera.width() << "x" << c.camera.height());
        EXPECT_EQ(fittedSize(c.width, c.camera, c.visible), c.expected);
    }
    const QRect visible(0, 25, 1920, 1050);
    EXPECT_EQ(fittedFrame({800, 450}, visible, Placement::Top), QRect(560, 25, 800, 450));
    EXPECT_EQ(fittedFrame({800, 450}, visible, Placement::Centre), QRect(560, 325, 800, 450));
}

TEST(CameraWindowRules, ResizingKeepsTheShapeOrThePanelsMinimum)
{
    EXPECT_EQ(resizedSize({300, 200}, true, {1920, 1080}), QSize(452, 552));
    EXPECT_EQ(resizedSize({600, 700}, true, {1920, 1080}), QSize(600, 700));
    EXPECT_EQ(resizedSize({1600, 200}, false, {1920, 1080}), QSize(1600, 900));
    EXPECT_EQ(resizedSize({1000, 200}, false, {}), QSize(1000, 200));
}

TEST(RecorderMenuGroups, GroupsWithAndWithoutQuality)
{
    using namespace RecorderMenuGroups;
    const QStringList rates = frameRateTitles();
    const PopMenuEntryList camera =
        entries({groupSelecting("Video Sources", {"Cam A", "Cam B"}, "Cam B"),
                 groupSelecting("Audio Sources", {"Mic"}, "Gone"), qualityGroup("Quality", 2),
                 groupSelecting("FPS", rates, "29.97fps")});
    EXPECT_EQ(checkedTitles(camera),
              (QStringList{"Video Sources=Cam B", "Audio Sources=-", "Quality=720P", "FPS=29.97fps"}));
    for (const PopMenuEntryPtr& group : camera) {
        const PopMenuEntryList items = group->g_subItems().value_or(PopMenuEntryList());
        for (const PopMenuEntryPtr& item : items)
            EXPECT_TRUE(item->value(kMenuItemEnabledKey).toBool());
    }
    EXPECT_EQ(PopMenuItems::indexOfSelectedForGroup(camera, 2), 1u);

    const PopMenuEntryList withoutQuality =
        entries({groupSelecting("Devices", {"Phone"}, "Phone"), groupSelecting("FPS", rates, "25fps")});
    EXPECT_EQ(checkedTitles(withoutQuality), (QStringList{"Devices=Phone", "FPS=25fps"}));
    EXPECT_EQ(PopMenuItems::indexOfSelectedForGroup(withoutQuality, 1), 3u);
    EXPECT_EQ(checkedTitles(entries({qualityGroup("Quality", 1)})), QStringList{"Quality=1080P"});
    EXPECT_EQ(checkedTitles(entries({qualityGroup("Quality", 0)})), QStringList{"Quality=-"});
}

TEST(RecorderDiskCheck, ThresholdInSinglePrecisionAndUnknownSpace)
{
    struct Case
    {
        qint64 freeBytes;
        bool low;
    };
    const Case cases[] = {
        {700'000'000, false},   {699'999'999, false}, {699'999'900, true}, {-1, false}, {0, true},
        {20'000'000'000, false}};
    for (const Case& c : cases)
        EXPECT_EQ(RecorderDiskCheck::isLow(c.freeBytes), c.low) << c.freeBytes;
    const QString text = RecorderDiskCheck::lowDiskText();
    EXPECT_TRUE(text.contains(QLatin1String("less than 700 mb"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("about 20 minutes"))) << text.toStdString();
}

TEST(CameraWindowRules, ElapsedTimeText)
{
    EXPECT_EQ(RecordingControlRules::timeText(3725.9f, -1), QStringLiteral("01:02:05"));
    EXPECT_EQ(RecordingControlRules::shownSeconds(3725.9f, -1), 3725u);
}

} // namespace app
