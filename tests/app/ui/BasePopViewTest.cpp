#include "app/ui/BasePopView.h"
#include "app/ui/ColorPopMenu.h"

#include "UiTestSupport.h"
#include "app/ui/BasePopMenuCell.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/PopMenu.h"
#include "app/ui/ViewGeometry.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace app {

namespace {

TEST(BasePopViewRules, TitleLeavesRoomForTheArrowOnlyWithAChoice)
{
    EXPECT_EQ(BasePopView::titleFrameFor({160, 28}, 2), QRectF(5, 1.5, 135, 25));
    EXPECT_EQ(BasePopView::titleFrameFor({160, 28}, 1), QRectF(5, 1.5, 150, 25));
    EXPECT_EQ(BasePopView::titleFrameFor({160, 28}, 0), QRectF(5, 1.5, 150, 25));
    EXPECT_EQ(ColorPopMenu::frameForView({100, 500, 160, 28}), QRectF(60, 450, 201, 50));
}

class BasePopViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        first = new BasePopView(&window);
        first->setGeometry(20, 20, 160, 28);
        second = new BasePopView(&window);
        second->setGeometry(250, 20, 160, 28);
        ASSERT_TRUE(vdtest::showPassive(&window));
    }
    void TearDown() override
    {
        first->reset();
        second->reset();
    }
    vdtest::HostWindow window{{200, 200}, {500, 300}};
    BasePopView* first = nullptr;
    BasePopView* second = nullptr;
    // What the selectors report; fixture members, because TearDown's reset
    // closes the lists and reports once more after a test body has ended.
    QList<bool> firstClosed, secondClosed;
    QList<quint64> chosen;
};

TEST_F(BasePopViewTest, EmptyAndSingleEntrySelectors)
{
    first->setPlaceHoldString(QStringLiteral("No device"));
    first->setItems({});
    EXPECT_EQ(first->titleLbl()->text(), QStringLiteral("No device"));
    EXPECT_FALSE(first->btn()->isEnabled());
    EXPECT_TRUE(first->selectIV()->isHidden());
    first->itemAction();
    EXPECT_FALSE(first->popMenu() && first->popMenu()->isVisible());
    first->setIndexOfSelected(7);
    EXPECT_EQ(first->indexOfSelected(), 7u);
    EXPECT_EQ(first->titleLbl()->text(), QStringLiteral("No device"));

    first->setItems({QStringLiteral("iPhone")});
    EXPECT_TRUE(first->selectIV()->isHidden());
    EXPECT_TRUE(first->titleLbl()->alignment() & Qt::AlignHCenter);
    EXPECT_EQ(first->titleLbl()->width(), first->width() - 10);
    vdtest::click(first->btn());
    ASSERT_TRUE(first->popMenu());
    EXPECT_TRUE(first->popMenu()->isVisible());
    EXPECT_EQ(first->popMenu()->showItems().size(), 1);

    second->setItems({QStringLiteral("30 fps"), QStringLiteral("60 fps")});
    EXPECT_FALSE(second->selectIV()->isHidden());
    EXPECT_TRUE(second->titleLbl()->alignment() & Qt::AlignLeft);
    second->setIndexOfSelected(9);
    EXPECT_EQ(second->indexOfSelected(), 1u);
    EXPECT_EQ(second->titleLbl()->text(), QStringLiteral("60 fps"));
}

TEST_F(BasePopViewTest, OneOpenListAcrossSelectorsAndAChoiceReportsOnce)
{
    first->setItems({QStringLiteral("MP4"), QStringLiteral("MOV")});
    second->setItems({QStringLiteral("High"), QStringLiteral("Medium"), QStringLiteral("Low")});
    first->setDisapperHandle([&](bool closed) { firstClosed.append(closed); });
    second->setDisapperHandle([&](bool closed) { secondClosed.append(closed); });
    second->setHander([&](quint64 index) {
        chosen.append(index);
        // The list is closed before the choice is reported.
        EXPECT_EQ(secondClosed.last(), true);
    });

    vdtest::click(first->btn());
    EXPECT_EQ(firstClosed, QList<bool>{false});
    EXPECT_EQ(BasePopView::openSelector(), first);
    EXPECT_DOUBLE_EQ(alphaValue(first->selectIV()), 0.5);
    second->itemAction();
    // Closed (hiding reports every time, and the first list is hidden both by
    // the selector and by the menu class's one-open rule).
    ASSERT_GE(firstClosed.size(), 2);
    EXPECT_FALSE(firstClosed.first());
    EXPECT_TRUE(firstClosed.last());
    EXPECT_FALSE(first->popMenu()->isVisible());
    EXPECT_TRUE(second->popMenu()->isVisible());
    EXPECT_DOUBLE_EQ(alphaValue(first->selectIV()), 1.0);

    vdtest::click(second->popMenu()->rowView(2));
    EXPECT_EQ(chosen, QList<quint64>{2});
    EXPECT_EQ(second->indexOfSelected(), 2u);
    EXPECT_EQ(second->titleLbl()->text(), QStringLiteral("Low"));
    EXPECT_FALSE(second->popMenu()->isVisible());
    EXPECT_EQ(BasePopView::openSelector(), nullptr);
    // The rebuilt list checks the new choice.
    EXPECT_TRUE(second->popMenu()->showItems()[2]->i_isCheck());
    EXPECT_FALSE(second->popMenu()->showItems()[0]->i_isCheck());
}

TEST_F(BasePopViewTest, ColourSelectorShowsItsSwatchAndReportsTheChosenOne)
{
    first->setIsColorPop(true);
    first->setItems({QStringLiteral("None"), QStringLiteral("#FF0000"), QStringLiteral("#3B99FC")});
    first->setColorString(QStringLiteral("None"));
    EXPECT_FALSE(first->clearColorIcon()->isHidden());
    EXPECT_EQ(first->titleLbl()->text(), QString());
    first->setColorString(QStringLiteral("#FF0000"));
    EXPECT_TRUE(first->clearColorIcon()->isHidden());
    EXPECT_EQ(layerOf(first->colorView()).background, QColor(Qt::red));

    first->setHander([&](quint64 index) { chosen.append(index); });
    vdtest::click(first->btn());
    ASSERT_TRUE(first->colorMenu());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(first->colorMenu()));
    EXPECT_TRUE(vdtest::waitForFrame(first->colorMenu(), [&](const QRectF& frame) {
        return frame == ColorPopMenu::frameForView(viewRectInScreen(first));
    }));
    vdtest::click(first->colorMenu()->swatchButtons()[2]);
    EXPECT_EQ(chosen, QList<quint64>{2});
    EXPECT_FALSE(first->colorMenu()->isVisible());
    EXPECT_EQ(first->colorString(), QStringLiteral("#FF0000")); // the caller sets the new colour

    const QImage image = first->grab().toImage();
    const QRect swatch = first->colorView()->geometry();
    EXPECT_TRUE(vdtest::sameColor(image.pixelColor(swatch.center()), Qt::red));
}

TEST_F(BasePopViewTest, DisablingGreysTheTitleAndTheBox)
{
    first->setItems({});
    first->setEnabled(true);
    EXPECT_FALSE(first->btn()->isEnabled());
    second->setItems({QStringLiteral("A"), QStringLiteral("B")});
    EXPECT_TRUE(second->btn()->isEnabled());
    second->setEnabled(false);
    EXPECT_FALSE(second->btn()->isEnabled());
    EXPECT_NEAR(second->titleLbl()->palette().color(QPalette::WindowText).alphaF(), 0.3, 0.01);
    second->setEnabled(true);
    EXPECT_NEAR(second->titleLbl()->palette().color(QPalette::WindowText).alphaF(), 0.87, 0.01);

    const QImage image = second->grab().toImage();
    EXPECT_TRUE(vdtest::sameColor(image.pixelColor(second->width() / 2, 3), HexColors::hex("#2D2C33")));
}

} // namespace

} // namespace app
