#include "app/ui/ColorPopMenu.h"

#include "UiTestSupport.h"
#include "app/ui/LayerStyle.h"
#include "support/SyntheticInput.h"

#include <QScrollArea>

#include <gtest/gtest.h>

namespace app {

namespace {

QStringList palette(int count)
{
    const QStringList all = {QStringLiteral("None"),    QStringLiteral("#3B99FC"), QStringLiteral("#FF4D49"),
                             QStringLiteral("#FF9549"), QStringLiteral("#FFFFFF"), QStringLiteral("#000000"),
                             ColorPopMenu::kSystemColor};
    return count == 7 ? all : all.mid(0, count - 1) + QStringList{ColorPopMenu::kSystemColor};
}

QList<int> swatchXs(const ColorPopMenu& menu)
{
    QList<int> xs;
    for (const QWidget* swatch : menu.swatchViews())
        xs << swatch->x();
    return xs;
}

TEST(ColorPopMenuLayout, SwatchesLineUpWithTheChooserEntrySetApart)
{
    struct Case
    {
        int count;
        QList<int> xs;
        int separatorX; // -1: none
        QRect content;
    };
    const Case cases[] = {
        {7, {8, 32, 56, 80, 104, 128, 168}, 158, QRect(0, 0, 196, 44)},
        {2, {8, 48}, 38, QRect(0, 0, 76, 44)},
        {1, {8}, -1, QRect(0, 0, 36, 44)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        const std::unique_ptr<ColorPopMenu> menu = ColorPopMenu::menu();
        menu->setItems(palette(c.count));
        EXPECT_EQ(swatchXs(*menu), c.xs);
        EXPECT_EQ(menu->contV()->geometry(), c.content);
        EXPECT_EQ(menu->scrollView()->widget(), menu->contV());
        ASSERT_EQ(menu->swatchButtons().size(), c.count);
        for (int i = 0; i < c.count; ++i) {
            EXPECT_EQ(menu->swatchButtons()[i]->geometry(), QRect(c.xs[i], 12, 20, 20));
            EXPECT_EQ(menu->swatchButtons()[i]->property("tag").toInt(), 1000 + i);
        }
        if (c.separatorX < 0) {
            EXPECT_EQ(menu->separator(), nullptr);
        } else {
            ASSERT_TRUE(menu->separator());
            EXPECT_EQ(menu->separator()->geometry(), QRect(c.separatorX, 14, 1, 16));
        }
    }

    const std::unique_ptr<ColorPopMenu> empty = ColorPopMenu::menu();
    empty->setItems({});
    EXPECT_TRUE(empty->swatchViews().isEmpty());
    EXPECT_TRUE(empty->contV()->geometry().isEmpty());
    EXPECT_FALSE(empty->isVisible()) << "made hidden";
}

class ColorPopMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        anchorA = host.addButton(QStringLiteral("A"), QRect(220, 20, 60, 26));
        anchorB = host.addButton(QStringLiteral("B"), QRect(220, 120, 60, 26));
        elsewhere = host.addButton(QStringLiteral("elsewhere"), QRect(20, 200, 100, 26));
        ASSERT_TRUE(vdtest::showPassive(&host));
        for (ColorPopMenu* menu : {first.get(), second.get()}) {
            menu->setItems(palette(7));
            menu->setSelectComplete([this, menu](quint64 index) { chosen << qMakePair(menu, index); });
        }
    }

    vdtest::HostWindow host{QPoint(300, 200), QSize(420, 260)};
    QPushButton* anchorA = nullptr;
    QPushButton* anchorB = nullptr;
    QPushButton* elsewhere = nullptr;
    std::unique_ptr<ColorPopMenu> first = ColorPopMenu::menu();
    std::unique_ptr<ColorPopMenu> second = ColorPopMenu::menu();
    QList<QPair<ColorPopMenu*, quint64>> chosen;
};

TEST_F(ColorPopMenuTest, OneOpenAtATimeAndTheFourthSwatchReportsThree)
{
    first->showInView(anchorA);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(first.get()));
    EXPECT_EQ(ColorPopMenu::currentMenu(), first.get());
    EXPECT_TRUE(vdtest::waitForFrame(first.get(), [&](const QRectF& frame) {
        return frame == ColorPopMenu::frameForView(viewRectInScreen(anchorA));
    }));

    second->showInView(anchorB);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(second.get()));
    EXPECT_FALSE(first->isVisible()) << "showing one hides the other";
    EXPECT_EQ(ColorPopMenu::currentMenu(), second.get());

    vdtest::click(second->swatchButtons()[3]);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0].first, second.get());
    EXPECT_EQ(chosen[0].second, 3u);
    EXPECT_TRUE(second->isVisible()) << "the owner hides it after a choice";

    second->hidden();
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(ColorPopMenu::currentMenu(), nullptr);
}

TEST_F(ColorPopMenuTest, AClickInAnotherWindowHidesItAndOneOnItsSwatchesDoesNot)
{
    ASSERT_TRUE(vdtest::SyntheticInput::available());
    first->showInView(anchorA);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(first.get()));
    ASSERT_TRUE(vdtest::waitForFrame(first.get(), [&](const QRectF& frame) {
        return frame == ColorPopMenu::frameForView(viewRectInScreen(anchorA));
    }));

    QPushButton* swatch = first->swatchButtons()[1];
    vdtest::SyntheticInput::click(swatch->mapToGlobal(swatch->rect().center()));
    ASSERT_TRUE(vdtest::waitUntil([&] { return !chosen.isEmpty(); }));
    EXPECT_EQ(chosen[0].second, 1u);
    EXPECT_TRUE(first->isVisible());

    vdtest::SyntheticInput::click(elsewhere->mapToGlobal(elsewhere->rect().center()));
    EXPECT_TRUE(vdtest::waitUntil([&] { return !first->isVisible(); }));
    EXPECT_EQ(ColorPopMenu::currentMenu(), nullptr);
}

TEST_F(ColorPopMenuTest, TheOpenMenuShowsItsPaletteOnTheDarkStrip)
{
    first->showInView(anchorA);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(first.get()));
    const QImage image = first->grab().toImage();
    const auto at = [&](const QWidget* view) {
        return image.pixelColor(view->mapTo(first.get(), view->rect().center()));
    };
    const QList<QWidget*> swatches = first->swatchViews();
    EXPECT_TRUE(vdtest::sameColor(at(swatches[1]), QColor(0x3B, 0x99, 0xFC)));
    EXPECT_TRUE(vdtest::sameColor(at(swatches[2]), QColor(0xFF, 0x4D, 0x49)));
    EXPECT_TRUE(vdtest::sameColor(at(swatches[5]), Qt::black));
    EXPECT_TRUE(vdtest::sameColor(at(first->separator()), Qt::black));
    const QPoint between = first->contV()->mapTo(first.get(), QPoint(150, 22));
    EXPECT_TRUE(vdtest::sameColor(image.pixelColor(between), QColor(54, 53, 61)));
    // The no-colour and chooser entries are pictures, not flat fills.
    EXPECT_FALSE(vdtest::sameColor(at(swatches[0]), QColor(54, 53, 61)));
    EXPECT_FALSE(vdtest::sameColor(at(swatches[6]), QColor(54, 53, 61)));
}

} // namespace

} // namespace app
