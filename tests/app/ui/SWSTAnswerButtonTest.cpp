#include "app/ui/SWSTAnswerButton.h"

#include "UiTestSupport.h"
#include "app/ui/HexColors.h"
#include "app/ui/UiImages.h"

#include <gtest/gtest.h>

namespace app {

namespace {

using B = SWSTAnswerButton;

class SWSTAnswerButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(300, 200);
        button = new B(&window);
        button->setGeometry(50, 50, 120, 40);
        button->setTitle(QStringLiteral("Yes"));
        outside = new QWidget(&window);
        outside->setGeometry(200, 150, 50, 30);
        QObject::connect(button, &QPushButton::clicked, [this] { ++actions; });
        vdtest::moveClearOfPointer(&window);
        ASSERT_TRUE(vdtest::showPassive(&window));
    }
    QWidget window;
    B* button = nullptr;
    QWidget* outside = nullptr;
    int actions = 0;
};

TEST_F(SWSTAnswerButtonTest, DefaultsAreInvisibleUntilOpacitiesAreSet)
{
    EXPECT_EQ(button->borderNormalWidth(), 1);
    EXPECT_EQ(button->borderSelectedWidth(), 2);
    EXPECT_EQ(HexColors::hexStringWithColor(button->borderSelectedColor()), QStringLiteral("#6482FA"));
    EXPECT_EQ(HexColors::hexStringWithColor(button->normalColor()), QStringLiteral("#616266"));
    EXPECT_EQ(HexColors::hexStringWithColor(button->backgroundHighlightColor()), QStringLiteral("#E8E9EB"));
    EXPECT_TRUE(button->canSelected());
    EXPECT_FALSE(button->hasBorder());
    button->updateButtonApperaceWithState(B::NormalState);
    EXPECT_EQ(button->currentAlpha(), 0);
    EXPECT_EQ(button->fontColor(), button->normalColor());

    // Equal states change nothing.
    button->setBackgroundNormalColor(Qt::red);
    button->setButtonState(B::NormalState);
    EXPECT_NE(button->currentBackground(), QColor(Qt::red));
    button->setButtonState(B::SelectedState);
    EXPECT_TRUE(button->selected());
    button->setButtonState(B::HoverState);
    EXPECT_FALSE(button->selected());
}

TEST_F(SWSTAnswerButtonTest, ClicksToggleTheSelectedStateAndSendTheActionOnce)
{
    // Widgets hear the pointer enter only once it moves within the window,
    // and a move to where an earlier test left the pointer is no move: two
    // places, one of them new, bring it in.
    vdtest::move(outside, QPoint(0, 0));
    vdtest::move(outside);
    vdtest::move(button);
    EXPECT_EQ(button->buttonState(), B::HoverState);
    vdtest::press(button);
    EXPECT_EQ(button->buttonState(), B::HighlightState);
    EXPECT_FALSE(button->isMouseUp());
    vdtest::release(button);
    EXPECT_EQ(button->buttonState(), B::SelectedState);
    EXPECT_TRUE(button->selected());
    EXPECT_TRUE(vdtest::waitUntil([&] { return actions == 1; }, 10000));

    vdtest::press(button);
    EXPECT_EQ(button->buttonState(), B::SelectedState);
    vdtest::release(button);
    EXPECT_EQ(button->buttonState(), B::NormalState);
    EXPECT_TRUE(vdtest::waitUntil([&] { return actions == 2; }, 10000));
}

TEST_F(SWSTAnswerButtonTest, ReleasedOutsideNeitherTogglesNorActs)
{
    QWindow* handle = window.windowHandle();
    const QPoint inside = button->geometry().center();
    QTest::mouseMove(handle, inside);
    QTest::mousePress(handle, Qt::LeftButton, {}, inside);
    QTest::mouseMove(handle, QPoint(250, 180));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(250, 180));
    EXPECT_EQ(button->buttonState(), B::NormalState);
    vdtest::spin(50); // an action would follow on the next pass of the event loop
    EXPECT_EQ(actions, 0);

    button->setEnabled(false);
    vdtest::click(button);
    vdtest::spin(50); // as above
    EXPECT_EQ(actions, 0);
    EXPECT_FALSE(button->selected());
}

TEST_F(SWSTAnswerButtonTest, ImagesBordersAndTheDrawnLook)
{
    button->setHoverImage(UiImages::icon(QStringLiteral("AppIcon")));
    vdtest::move(outside);
    vdtest::move(button);
    vdtest::move(outside);
    EXPECT_EQ(button->buttonState(), B::NormalState);
    EXPECT_FALSE(button->defaultImage().isNull()); // the hover image stays
    EXPECT_FALSE(button->icon().isNull());

    // Called through a local pointer: GCC 12's vptr check misreads a call
    // through a pointer to member on the fixture's member.
    B* const local = button;
    for (auto setAlpha : {&B::setCornerNormalAlpha, &B::setCornerHoverAlpha, &B::setCornerHighlightAlpha,
                          &B::setCornerSelectedAlpha})
        (local->*setAlpha)(1.0);
    button->setCornerNormalRadius(6);
    button->setHasBorder(true);
    button->updateButtonApperaceWithState(B::NormalState);
    EXPECT_EQ(button->currentAlpha(), 1.0);
    const QImage image = button->grab().toImage();
    EXPECT_TRUE(vdtest::sameColor(image.pixelColor(button->width() - 10, 6), QColor(0xF2, 0xF3, 0xFA)));
    EXPECT_TRUE(vdtest::sameColor(image.pixelColor(button->width() / 2, 0), QColor(0xC4, 0xC5, 0xCC), 40));
}

} // namespace

} // namespace app
