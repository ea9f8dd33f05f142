#include "app/recorders/AudioLinsterWindow.h"

#include "app/ui/ChildWindows.h"
#include "app/ui/HexColors.h"
#include "app/ui/TitleBar.h"
#include "app/ui/ViewGeometry.h"
#include "support/Images.h"
#include "support/QtPrinters.h"
#include "support/SoundServerFixture.h"
#include "support/Widgets.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace app {

namespace {

using LinsterPanel = std::unique_ptr<AudioLinsterWindow>;

TEST(AudioLinsterWindowRules, BarsMoveInStepsOf18UpToFullScale)
{
    const std::pair<float, int> cases[] = {
        {0.0f, 0},         {0.5f, 126}, // 131.5 -> 132 points, 7.33 steps -> 7
        {1.0f, 263},                    // 14.61 steps -> 15 = 270, cut to 263
        {27.0f / 263, 36},              // 1.5 steps: the even neighbour is 2
        {45.0f / 263, 36},              // 2.5 steps: the even neighbour is 2
        {9.0f / 263, 0},                // 0.5 steps: the even neighbour is 0
        {0.9f, 234},       {3.0f, 263}, {-0.2f, 0},
    };
    for (const auto& [level, width] : cases) {
        SCOPED_TRACE(level);
        EXPECT_EQ(AudioLinsterWindow::barWidthForLevel(level), width);
    }
}

TEST(AudioLinsterWindowRules, HeightShowsOneRowOrBoth)
{
    const std::pair<int, int> cases[] = {{0, 195}, {1, 195}, {2, 258}, {3, 259}, {7, 259}};
    for (const auto& [count, height] : cases) {
        SCOPED_TRACE(count);
        EXPECT_EQ(AudioLinsterWindow::panelHeightForCount(count), height);
    }
}

TEST(AudioLinsterWindowRules, PlacedOverTheParentsTopEdgeUnlessThatLeavesTheScreen)
{
    const QRectF screen(0, 40, 1920, 1040);
    const QSizeF size(420, 258);
    // Bottom-left terms: a window whose top edge is at 900.
    EXPECT_EQ(AudioLinsterWindow::frameOverWindow(QRectF(100, 300, 800, 600), screen, size),
              QRectF(290, 642, 420, 258));
    // A short window near the bottom: aligned with its bottom edge instead.
    EXPECT_EQ(AudioLinsterWindow::frameOverWindow(QRectF(100, 50, 800, 200), screen, size),
              QRectF(290, 50, 420, 258));
    // Exactly on the usable area's bottom edge is not above it.
    EXPECT_EQ(AudioLinsterWindow::frameOverWindow(QRectF(100, 20, 800, 278), screen, size),
              QRectF(290, 20, 420, 258));
}

class AudioLinsterWindowTest : public vdtest::SoundServerTest
{
protected:
    static AudioLinsterEntry microphoneEntry()
    {
        return {QStringLiteral("Microphone"), AudioCaptureDevice::defaultDevice()};
    }
    static LinsterPanel shownPanel(QWidget* over, const QList<AudioLinsterEntry>& entries)
    {
        LinsterPanel panel(AudioLinsterWindow::window());
        panel->setAttribute(Qt::WA_ShowWithoutActivating);
        panel->setAudiosInfo(entries);
        panel->showForView(over);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
        return panel;
    }

    vdtest::HostWindow host{QPoint(400, 200), QSize(900, 600)};
};

TEST_F(AudioLinsterWindowTest, EntriesFillTheRowsAndSetTheHeight)
{
    LinsterPanel panel(AudioLinsterWindow::window());
    const AudioLinsterEntry microphone = microphoneEntry();
    ASSERT_TRUE(microphone.device);

    panel->setAudiosInfo({microphone});
    EXPECT_EQ(panel->height(), 195);
    EXPECT_EQ(panel->typeNameLbl(0)->text(), QStringLiteral("Microphone"));
    EXPECT_EQ(panel->titleLbl(0)->text(), microphone.device->localizedName);
    EXPECT_EQ(panel->typeNameLbl(1)->text(), QString());
    EXPECT_EQ(panel->audiosInfo().size(), 1);

    panel->setAudiosInfo({microphone,
                          {QStringLiteral("System Sound"), std::nullopt},
                          {QStringLiteral("Ignored"), microphone.device}});
    EXPECT_EQ(panel->height(), 259);
    EXPECT_EQ(panel->typeNameLbl(1)->text(), QStringLiteral("System Sound"));
    EXPECT_EQ(panel->titleLbl(1)->text(), QString()) << "no device, no name";

    // A row without an entry keeps what it showed.
    panel->setAudiosInfo({{QStringLiteral("Camera Sound"), std::nullopt}});
    EXPECT_EQ(panel->height(), 195);
    EXPECT_EQ(panel->typeNameLbl(0)->text(), QStringLiteral("Camera Sound"));
    EXPECT_EQ(panel->titleLbl(0)->text(), QString());
    EXPECT_EQ(panel->typeNameLbl(1)->text(), QStringLiteral("System Sound"));

    panel->setAudiosInfo({});
    EXPECT_EQ(panel->height(), 195);
}

TEST_F(AudioLinsterWindowTest, AtOneRowTheSecondIsOutOfViewAndTheLookHolds)
{
    ASSERT_TRUE(vdtest::showPassive(&host));
    const LinsterPanel panel = shownPanel(&host, {microphoneEntry()});
    ASSERT_TRUE(vdtest::waitUntil([&] { return panel->progress(0)->width() > 0; }));
    EXPECT_TRUE(panel->progress(1)->visibleRegion().isEmpty());
    EXPECT_FALSE(panel->progress(0)->visibleRegion().isEmpty());

    const QImage image = panel->grab().toImage();
    EXPECT_TRUE(vdtest::closeColour(image.pixelColor(8, 60), HexColors::hex("#36353D"), 3));
    EXPECT_TRUE(vdtest::closeColour(image.pixelColor(8, 10), HexColors::hex("#2B2A30"), 3));
    const QWidget* bar = panel->progress(0);
    EXPECT_TRUE(vdtest::closeColour(image.pixelColor(bar->mapTo(panel.get(), QPoint(2, bar->height() / 2))),
                                    HexColors::accentColor(), 3));
    const QRect done = panel->doneBtn()->geometry();
    EXPECT_TRUE(vdtest::closeColour(image.pixelColor(done.center().x(), done.top() + 4),
                                    HexColors::accentColor(), 3));
    EXPECT_EQ(done.bottom() + 1, panel->height() - 28) << "Done stays at the bottom";
    EXPECT_EQ(panel->doneBtn()->text(), QStringLiteral("Done"));
    EXPECT_EQ(panel->titleBar()->titleLbl()->text(), QStringLiteral("Audio Detection"));
}

TEST_F(AudioLinsterWindowTest, ASineSourceMovesTheBarUntilThePanelCloses)
{
    ASSERT_TRUE(vdtest::showPassive(&host));
    const LinsterPanel panel =
        shownPanel(&host, {{QStringLiteral("System Sound"), std::nullopt}, microphoneEntry()});
    EXPECT_EQ(panel->height(), 258);
    ASSERT_TRUE(vdtest::waitUntil([&] { return panel->progress(1)->width() > 0; }));
    const int width = panel->progress(1)->width();
    EXPECT_TRUE(width % 18 == 0 || width == 263) << width;
    EXPECT_EQ(panel->progress(0)->width(), 0) << "an entry without a device does not move its bar";

    panel->hidden();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(panel->audiosInfo().isEmpty());
    panel->progress(1)->resize(5, panel->progress(1)->height());
    vdtest::spin(300);
    EXPECT_EQ(panel->progress(1)->width(), 5) << "no levels after the panel closed";
}

TEST_F(AudioLinsterWindowTest, TheUsersCloseCallsTheHanderOnce)
{
    ASSERT_TRUE(vdtest::showPassive(&host));
    struct Case
    {
        const char* how;
        std::function<void(AudioLinsterWindow*)> close;
    };
    const Case cases[] = {
        {"Done",
         [](AudioLinsterWindow* panel) {
             vdtest::click(panel->doneBtn());
         }},
        {"the close box",
         [](AudioLinsterWindow* panel) {
             QToolButton* closeBox = nullptr;
             for (QToolButton* button : panel->titleBar()->findChildren<QToolButton*>()) {
                 if (button->isVisible())
                     closeBox = button;
             }
             ASSERT_NE(closeBox, nullptr);
             vdtest::click(closeBox);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const LinsterPanel panel = shownPanel(&host, {microphoneEntry()});
        int calls = 0;
        panel->setHander([&] { ++calls; });
        c.close(panel.get());
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(panel->isVisible());
        EXPECT_EQ(ChildWindows::parentWindow(panel.get()), nullptr);
        panel->hidden();
        EXPECT_EQ(calls, 1);
    }

    const LinsterPanel panel = shownPanel(&host, {microphoneEntry()});
    int calls = 0;
    panel->setHander([&] { ++calls; });
    panel->hidden();
    EXPECT_EQ(calls, 0) << "the caller's hidden does not report";
}

TEST_F(AudioLinsterWindowTest, ShownOverTheParentAsItsChildAndAloneOfItsKind)
{
    ASSERT_TRUE(vdtest::showPassive(&host));
    const LinsterPanel first = shownPanel(&host, {microphoneEntry()});
    EXPECT_EQ(ChildWindows::parentWindow(first.get()), &host);
    const QRectF parent = windowFrame(&host);
    EXPECT_TRUE(vdtest::waitUntil([&] {
        const QRectF frame = windowFrame(first.get());
        return std::abs(frame.center().x() - parent.center().x()) <= 1 && frame.bottom() == parent.bottom();
    }));

    const LinsterPanel second = shownPanel(&host, {microphoneEntry()});
    EXPECT_FALSE(first->isVisible()) << "a newer panel takes the place of the one shown";
    EXPECT_TRUE(second->isVisible());
}

} // namespace

} // namespace app
