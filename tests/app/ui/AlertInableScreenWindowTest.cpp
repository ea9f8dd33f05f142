#include "app/ui/AlertInableScreenWindow.h"

#include "UiTestSupport.h"
#include "app/ui/HexColors.h"
#include "app/ui/ViewGeometry.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace app {

namespace {

using Rows = std::array<bool, 3>;

TEST(AlertInableScreenWindowRules, TypeCodesSetTheRows)
{
    const std::pair<qint64, std::optional<Rows>> cases[] = {
        {0, Rows{true, true, false}},
        {1, Rows{true, false, false}},
        {2, Rows{false, false, true}},
        {3, Rows{true, true, true}},
        {4, Rows{true, false, true}},
        {5, Rows{false, false, true}},
        {6, std::nullopt},
        {-1, std::nullopt},
    };
    for (const auto& [type, rows] : cases)
        EXPECT_EQ(AlertInableScreenWindow::missingRowsFor(type), rows) << type;
}

TEST(AlertInableScreenWindowRules, PlacedBelowTheAnchorWhenThereIsRoomElseAboveItsBottom)
{
    struct Case
    {
        QRectF anchor;
        bool audio;
        QRectF frame;
    };
    const Case cases[] = {
        // 300 - 300 is not more than 90: 50 above the anchor's bottom edge.
        {QRectF(600, 300, 100, 30), false, QRectF(400, 350, 500, 300)},
        // Room below: the window's top meets the anchor's bottom.
        {QRectF(600, 400, 100, 30), false, QRectF(400, 100, 500, 300)},
        {QRectF(0, 317, 40, 20), true, QRectF(-230, 367, 500, 227)},
        {QRectF(0, 318, 40, 20), true, QRectF(-230, 91, 500, 227)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AlertInableScreenWindow::frameForAnchor(c.anchor, c.audio), c.frame) << c.anchor.y();
}

class AlertInableScreenWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        anchor->setGeometry(100, 20, 120, 30);
        ASSERT_TRUE(vdtest::showPassive(&host));
        window = AlertInableScreenWindow::window();
        window->setHandle([this](bool done) { reports.append(done); });
    }
    vdtest::HostWindow host{{700, 100}, {400, 300}};
    QWidget* anchor = new QWidget(&host);
    std::unique_ptr<AlertInableScreenWindow> window;
    QList<bool> reports;
};

TEST_F(AlertInableScreenWindowTest, NormalModeShowsSettingsButtonsForMissingPermissions)
{
    window->setIsAudio(false);
    window->showForView(anchor);
    window->setPrivatyType(4);
    using W = AlertInableScreenWindow;
    EXPECT_TRUE(window->setButton(W::ScreenRow)->isVisibleTo(window.get()));
    EXPECT_TRUE(window->line(W::ScreenRow)->isVisibleTo(window.get()));
    EXPECT_FALSE(window->okMark(W::ScreenRow)->isVisibleTo(window.get()));
    EXPECT_FALSE(window->setButton(W::CameraRow)->isVisibleTo(window.get()));
    EXPECT_TRUE(window->okMark(W::CameraRow)->isVisibleTo(window.get()));
    EXPECT_TRUE(window->setButton(W::MicrophoneRow)->isVisibleTo(window.get()));
    EXPECT_EQ(window->size(), QSize(500, 300));
    EXPECT_EQ(window->contentHeight(), 282);
    EXPECT_TRUE(vdtest::waitForFrame(window.get(), [&](const QRectF& frame) {
        return frame == W::frameForAnchor(viewRectInScreen(anchor), false);
    }));

    // A later mode change leaves the rows as the type set them.
    window->setIsAudio(true);
    EXPECT_TRUE(window->rowTitle(W::ScreenRow)->isVisibleTo(window.get()));
}

TEST_F(AlertInableScreenWindowTest, AudioModeLeavesTheMicrophoneRowAlone)
{
    using W = AlertInableScreenWindow;
    window->setIsAudio(true);
    window->showForView(anchor);
    window->setPrivatyType(5);
    for (const auto row : {W::ScreenRow, W::CameraRow}) {
        EXPECT_FALSE(window->rowTitle(row)->isVisibleTo(window.get()));
        EXPECT_FALSE(window->setButton(row)->isVisibleTo(window.get()));
        EXPECT_FALSE(window->okMark(row)->isVisibleTo(window.get()));
        EXPECT_FALSE(window->line(row)->isVisibleTo(window.get()));
    }
    EXPECT_TRUE(window->setButton(W::MicrophoneRow)->isVisibleTo(window.get()));
    EXPECT_EQ(window->size(), QSize(500, 227));
    EXPECT_EQ(window->contentHeight(), 210);
}

TEST_F(AlertInableScreenWindowTest, SettingsReportNoAndStayConfirmReportsYesAndHides)
{
    window->showForView(anchor);
    window->setPrivatyType(3);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The screen and camera pages have no settings program here; the
    // microphone page is asked for only through the button under test.
    vdtest::click(window->setButton(AlertInableScreenWindow::CameraRow));
    EXPECT_EQ(reports, QList<bool>{false});
    EXPECT_TRUE(window->isVisible());
    vdtest::click(window->bottomBtn());
    EXPECT_EQ(reports, (QList<bool>{false, true}));
    EXPECT_FALSE(window->isVisible());
    // Closing only hides the window, and reports it done.
    window->show();
    window->close();
    EXPECT_EQ(reports.last(), true);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(AlertInableScreenWindowTest, DrawsDarkBackgroundAndAccentConfirmButton)
{
    window->showForView(anchor);
    window->setPrivatyType(0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QImage image = window->grab().toImage();
    EXPECT_TRUE(vdtest::sameColor(image.pixelColor(3, 3), HexColors::hex("#36353D")));
    const QRect button(window->bottomBtn()->mapTo(window.get(), QPoint(0, 0)), window->bottomBtn()->size());
    EXPECT_TRUE(vdtest::sameColor(image.pixelColor(button.left() + 3, button.center().y()),
                                  HexColors::accentColor()));
}

} // namespace

} // namespace app
