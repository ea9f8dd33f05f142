#include "app/ui/PopMenu.h"
#include "app/ui/BasePopMenuCell.h"
#include "app/ui/BasePopMenuTopCell.h"
#include "app/ui/PopMenuNew.h"

#include "UiTestSupport.h"
#include "app/ui/ChildWindows.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/TextMeasure.h"
#include "app/ui/UiFonts.h"
#include "app/ui/ViewGeometry.h"
#include "platform/foundation/NotificationCenter.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cmath>

namespace app {

namespace {

using P = PopMenuItems;

PopMenuEntryPtr menuItem(const char* title, bool check = false)
{
    return P::itemForTitle(QString::fromLatin1(title), check, false);
}

qreal titleWidth(const QString& text, qreal limit)
{
    return boundingSizeForText(text, UiFonts::named(QStringLiteral("Helvetica Neue"), 14), QSizeF(limit, 1e9))
        .width();
}

TEST(PopMenuRowRules, ItemRowsMeasureTheirTexts)
{
    const QString title = QStringLiteral("Built-in Microphone");
    const qreal w = titleWidth(title, 350);
    EXPECT_EQ(BasePopMenuCell::sizeForTitle(title), QSizeF(50 + w, 35));
    EXPECT_EQ(BasePopMenuCell::sizeForTitle(title, true), QSizeF(75 + w, 35));
    const QSizeF sub = boundingSizeForText(
        QStringLiteral("USB"), UiFonts::named(QStringLiteral("Helvetica Neue"), 12), QSizeF(350, 1e9));
    EXPECT_EQ(BasePopMenuCell::sizeForTitle(title, QStringLiteral("USB"), false).height(), sub.height() + 38);
    EXPECT_EQ(BasePopMenuCell::sizeForTitle(title, QString(), false).height(), 35);
    // A long title wraps at its limit and never measures wider than the limit.
    const QString longTitle =
        QStringLiteral("A very long device name that certainly does not fit in one line of a menu");
    EXPECT_LE(BasePopMenuCell::sizeForTitle(longTitle, QString(), false, 200).width(), 200);
    EXPECT_LE(BasePopMenuCell::sizeForTitle(longTitle, QString(), true, 200).width(), 200);
    EXPECT_EQ(BasePopMenuCell::sizeForTitle(longTitle, QString(), false, 200).height(), 35);
}

TEST(PopMenuRowRules, HeadersMeasureTheirTitleOnly)
{
    EXPECT_EQ(BasePopMenuTopCell::widthForTitle(QString()), 35);
    EXPECT_EQ(BasePopMenuTopCell::widthForTitle(QStringLiteral("")), 35);
    const float plain = BasePopMenuTopCell::widthForTitle(QStringLiteral("Audio"), 400, false);
    EXPECT_GT(plain, 35);
    EXPECT_EQ(BasePopMenuTopCell::widthForTitle(QStringLiteral("Audio"), 400, true), plain);
}

TEST(PopMenuRowRules, ItemRowLayoutFollowsImageAndSubtitle)
{
    auto cell = BasePopMenuCell::cell();
    cell->resize(220, 35);
    cell->setMaxWidth(400);
    cell->setMarkImage(QString());
    EXPECT_EQ(cell->titleLbl()->x(), 28);
    EXPECT_EQ(cell->titleLbl()->width(), 220 - 45);
    EXPECT_TRUE(cell->markIV()->isHidden());
    cell->setMarkImage(QStringLiteral("AppIcon"));
    EXPECT_EQ(cell->titleLbl()->x(), 50);
    EXPECT_EQ(cell->subTitleLbl()->width(), 220 - 67);
    EXPECT_FALSE(cell->markIV()->isHidden());

    cell->setSubTitle(QString());
    EXPECT_EQ(cell->height(), 35);
    EXPECT_TRUE(cell->subTitleLbl()->isHidden());
    cell->setSubTitle(QStringLiteral("Second line"));
    EXPECT_FALSE(cell->subTitleLbl()->isHidden());
    EXPECT_GT(cell->height(), 38);

    cell->setTitle(QStringLiteral("#FF0000"));
    cell->setIsonlyColor(true);
    cell->setIsonlyColor(false);
    EXPECT_TRUE(cell->isonlyColor());
    EXPECT_EQ(layerOf(cell->allBtn()).background, QColor(Qt::red));

    cell->setEditEnable(false);
    EXPECT_DOUBLE_EQ(alphaValue(cell.get()), 0.6);
    int chosen = 0;
    cell->setHander([&](BasePopMenuCell*) { ++chosen; });
    cell->toggleAction();
    EXPECT_EQ(chosen, 0);
    EXPECT_FALSE(cell->selected());
    cell->setEditEnable(true);
    cell->toggleAction();
    EXPECT_EQ(chosen, 1);
    EXPECT_TRUE(cell->selected());
}

TEST(PopMenuPlacement, BelowAboveAndCover)
{
    const QRectF screen(0, 0, 1920, 1050);
    struct Case
    {
        const char* name;
        QRectF anchor;
        float cover;
        QRectF frame;
    };
    const Case cases[] = {
        {"room below", {100, 500, 120, 30}, 0, {100, 300, 151, 200}},
        {"no room below: above", {100, 150, 120, 30}, 0, {100, 180, 151, 200}},
        {"above past the right side: ends at the anchor's right edge",
         {1850, 150, 60, 30},
         0,
         {1759, 180, 151, 200}},
        {"below is never moved sideways", {1850, 500, 60, 30}, 0, {1850, 300, 151, 200}},
        {"cover mode below", {100, 500, 120, 30}, -40, {100, 340, 151, 200}},
        {"cover mode above", {100, 150, 120, 30}, -40, {100, 140, 151, 200}},
    };
    for (const auto& c : cases) {
        const QRectF frame =
            PopMenuWindow::placementFor(c.anchor, screen, c.anchor.size(), 150, 200, c.cover, 200);
        EXPECT_EQ(frame, c.frame) << c.name;
    }
    // A wide anchor sets the width; the menu is never narrower than it plus 1.
    EXPECT_EQ(PopMenuWindow::placementFor({100, 500, 300, 30}, screen, {300, 30}, 150, 200, 0, 200).width(),
              301);
    EXPECT_FLOAT_EQ(PopMenuWindow::coverOffsetFor(true, 35, 30), -40.0f);
    EXPECT_FLOAT_EQ(PopMenuWindow::coverOffsetFor(false, 35, 30), 0.0f);
}

class PopMenuTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(vdtest::showPassive(&host)); }
    vdtest::HostWindow host{{300, 100}, {500, 400}};
    QPushButton* anchor = host.addButton(QStringLiteral("Size"), {40, 40, 120, 30});
    QPushButton* elsewhere = host.addButton(QStringLiteral("Other"), {300, 300, 80, 30});
};

TEST_F(PopMenuTest, SizesToItsRowsWithShorterLaterHeaders)
{
    auto menu = PopMenu::menu();
    EXPECT_FALSE(menu->isVisible());
    menu->setItems({});
    EXPECT_EQ(menu->showHeight(), 11);
    menu->showInView(anchor);
    EXPECT_EQ(menu->width(), anchor->width() + 1);
    EXPECT_EQ(menu->height(), 11);

    const PopMenuEntryList list = {
        P::groupForGroupTitle(QStringLiteral("Video"), {menuItem("Camera"), menuItem("Screen")}),
        P::groupForGroupTitle(QStringLiteral("Audio"), {menuItem("Mic")})};
    menu->setItems(list);
    EXPECT_EQ(menu->showHeight(), 11 + 34 + 35 + 35 + 30 + 35);
    EXPECT_EQ(menu->rowHeight(0), 34);
    EXPECT_EQ(menu->rowHeight(3), 30);
    EXPECT_EQ(menu->rowView(3)->height(), 30);
    EXPECT_TRUE(qobject_cast<BasePopMenuTopCell*>(menu->rowView(0))->singleLine()->isHidden());
    EXPECT_FALSE(qobject_cast<BasePopMenuTopCell*>(menu->rowView(3))->singleLine()->isHidden());

    menu->setMaxHeight(100);
    menu->setItems(list);
    EXPECT_EQ(menu->showHeight(), 100);
    menu->hidden();
}

TEST_F(PopMenuTest, RowsFillAWideAnchorsWidthFromTheFirstShowing)
{
    // Filled while hidden, at its rows' own width, then opened under a wider anchor.
    QPushButton* wide = host.addButton(QStringLiteral("Folder"), {20, 120, 460, 30});
    auto menu = PopMenu::menu();
    menu->setItems({menuItem("Movies"), menuItem("Other...")});
    ASSERT_LT(menu->showWidth(), wide->width());
    menu->showInView(wide);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu.get()));
    for (const int row : {0, 1}) {
        SCOPED_TRACE(row);
        EXPECT_GE(menu->rowView(row)->width(), menu->width() - 4);
        EXPECT_GE(menu->rowView(row)->width(), wide->width() - 4);
    }
    menu->hidden();
}

TEST_F(PopMenuTest, ChoosingARowMarksItReportsAndStaysOpen)
{
    auto menu = PopMenu::menu();
    const PopMenuEntryList list = {menuItem("720p"), menuItem("1080p", true), menuItem("4K")};
    menu->setItems(list);
    QList<std::tuple<PopMenuWindow*, qint64, std::optional<QString>>> reports;
    menu->setComplention([&](PopMenuWindow* m, qint64 g, const std::optional<QString>& t) {
        reports.append({m, g, t});
    });
    menu->showInView(anchor);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu.get()));
    EXPECT_EQ(ChildWindows::parentWindow(menu.get()), &host);
    // Below the anchor, starting at its left edge.
    EXPECT_TRUE(vdtest::waitForFrame(menu.get(), [&](const QRectF& frame) {
        const QRectF anchorRect = viewRectInScreen(anchor);
        return std::abs(frame.x() - anchorRect.x()) <= 1 && std::abs(frame.bottom() - anchorRect.y()) <= 1;
    }));

    auto* row = qobject_cast<BasePopMenuCell*>(menu->rowView(2));
    vdtest::click(row);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(std::get<0>(reports[0]), menu.get());
    EXPECT_EQ(std::get<1>(reports[0]), -1);
    EXPECT_EQ(std::get<2>(reports[0]), QStringLiteral("4K"));
    EXPECT_TRUE(list[2]->i_isCheck());
    EXPECT_FALSE(list[1]->i_isCheck());
    EXPECT_EQ(menu->indexOfSelectedForGroup(0), 2u);
    EXPECT_TRUE(qobject_cast<BasePopMenuCell*>(menu->rowView(2))->selected());
    EXPECT_FALSE(qobject_cast<BasePopMenuCell*>(menu->rowView(1))->selected());
    EXPECT_TRUE(menu->isVisible());

    // The row under the pointer is highlighted.
    vdtest::move(menu->rowView(0), QPoint(10, 10));
    EXPECT_TRUE(qobject_cast<BasePopMenuCell*>(menu->rowView(0))->isHighlighted());

    const QImage image = menu->grab().toImage();
    EXPECT_TRUE(vdtest::sameColor(image.pixelColor(menu->width() / 2, 2), HexColors::hex("#3F3D47")));
    EXPECT_TRUE(vdtest::sameColor(image.pixelColor(0, menu->height() / 2), QColor(26, 26, 26), 6));
    menu->hidden();
}

TEST_F(PopMenuTest, HeaderButtonReportsItsGroupWithoutATitle)
{
    auto menu = PopMenu::menu();
    menu->setItems({menuItem("Loose"), P::groupForGroupTitle(QStringLiteral("Audio"), {menuItem("Mic")},
                                                             QStringLiteral("titlebar_close"))});
    QList<std::pair<qint64, std::optional<QString>>> reports;
    menu->setComplention([&](PopMenuWindow*, qint64 g, const std::optional<QString>& t) {
        reports.append({g, t});
    });
    menu->showInView(anchor);
    auto* header = qobject_cast<BasePopMenuTopCell*>(menu->rowView(1));
    ASSERT_TRUE(header);
    EXPECT_FALSE(header->button()->isHidden());
    vdtest::click(header->button());
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].first, 1);
    EXPECT_EQ(reports[0].second, std::nullopt);

    // Locating rows: a header loses its top 8; past the end gives nothing.
    const QRectF headerRect = menu->frameWithGroupIndex(1, PopMenuWindow::kNotFound);
    EXPECT_EQ(headerRect.height(), menu->rowHeight(1) - 8);
    const QRectF micRect = menu->frameWithGroupIndex(1, 0);
    EXPECT_EQ(micRect.height(), 35);
    EXPECT_NEAR(micRect.y() + micRect.height(), headerRect.y(), 1);
    const QRectF none = menu->frameWithGroupIndex(2, PopMenuWindow::kNotFound);
    EXPECT_EQ(none.size(), QSizeF(0, 0));
    EXPECT_EQ(none.topLeft(), windowFrame(menu.get()).topLeft());
    menu->hidden();
}

TEST_F(PopMenuTest, OneOpenMenuPerClassAndTheNotificationClosesAll)
{
    auto first = PopMenu::menu();
    auto second = PopMenu::menu();
    auto camera = PopMenuNew::menu();
    for (auto* menu : {static_cast<PopMenuWindow*>(first.get()), static_cast<PopMenuWindow*>(second.get()),
                       static_cast<PopMenuWindow*>(camera.get())})
        menu->setItems({menuItem("One"), menuItem("Two")});
    camera->showInView(anchor);
    first->showInView(anchor);
    second->showInView(anchor);
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
    EXPECT_TRUE(camera->isVisible());
    EXPECT_EQ(PopMenu::openMenu(), second.get());
    EXPECT_EQ(PopMenuNew::openMenu(), camera.get());
    const QImage image = camera->grab().toImage();
    EXPECT_TRUE(vdtest::sameColor(image.pixelColor(camera->width() / 2, 2), HexColors::hex("#3F3D47")));

    // The one-call opener follows the same rule for its own style.
    auto quick = PopMenuNew::popMenuInView(anchor, {menuItem("Three")}, nullptr);
    EXPECT_TRUE(quick->isVisible());
    EXPECT_EQ(quick->showItems().size(), 1);
    EXPECT_FALSE(camera->isVisible());
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(PopMenuNew::openMenu(), quick.get());

    platform::NotificationCenter::defaultCenter().postNotificationName(kHiddenBasePopViewNoti);
    EXPECT_FALSE(second->isVisible());
    EXPECT_FALSE(quick->isVisible());
    EXPECT_EQ(PopMenu::openMenu(), nullptr);
    EXPECT_EQ(PopMenuNew::openMenu(), nullptr);
}

TEST_F(PopMenuTest, OutsideClicksCloseUnlessEventsAreDisabled)
{
    auto menu = PopMenu::menu();
    menu->setItems({menuItem("One")});
    int hides = 0;
    menu->setHiddenHander([&](PopMenuWindow*) { ++hides; });
    menu->showInView(anchor);
    vdtest::click(menu->rowView(0));
    EXPECT_TRUE(menu->isVisible());
    vdtest::click(elsewhere);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(hides, 1);
    // Every hide reports, also of a hidden menu.
    menu->setVisible(false);
    EXPECT_EQ(hides, 2);

    menu->setDisableEvents(true);
    menu->showInView(anchor);
    vdtest::click(elsewhere);
    EXPECT_TRUE(menu->isVisible());
    platform::NotificationCenter::defaultCenter().postNotificationName(kHiddenBasePopViewNoti);
    EXPECT_FALSE(menu->isVisible());
}

TEST_F(PopMenuTest, EnablingRowsAndRePlacingAnOpenMenu)
{
    auto menu = PopMenu::menu();
    const auto locked = P::itemForTitle(QStringLiteral("Locked"), QString(), false, false, false, QString());
    menu->setItems({menuItem("Front"), menuItem("Back"), locked});
    menu->showInView(anchor);
    auto cell = [&](int row) {
        return qobject_cast<BasePopMenuCell*>(menu->rowView(row));
    };
    EXPECT_FALSE(cell(2)->editEnable());
    menu->setEditEnable(false);
    EXPECT_FALSE(cell(0)->editEnable());
    menu->setItemWithTitle(QStringLiteral("Back"), true);
    EXPECT_TRUE(cell(1)->editEnable());
    menu->setItemWithTitle(QStringLiteral("Locked"), true);
    EXPECT_FALSE(cell(2)->editEnable());
    menu->setEditEnable(true);
    EXPECT_TRUE(cell(0)->editEnable());
    EXPECT_FALSE(cell(2)->editEnable());

    // New entries on an open menu: it is placed again against its anchor.
    menu->setItems({menuItem("Only")});
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(vdtest::waitForFrame(menu.get(), [&](const QRectF& frame) {
        return std::abs(frame.x() - viewRectInScreen(anchor).x()) <= 1;
    }));
    menu->hidden();
}

} // namespace

} // namespace app
