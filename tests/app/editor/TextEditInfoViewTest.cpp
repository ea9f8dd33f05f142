#include "app/editor/panels/TextEditInfoView.h"

#include "EditorModelState.h"

#include "app/base/SnapwellModel.h"
#include "app/editor/EditorNotices.h"
#include "app/editor/panels/AniTextItemView.h"
#include "app/ui/BasePopView.h"
#include "app/ui/ColorPanel.h"
#include "app/ui/ColorPopMenu.h"
#include "app/ui/ColorSwatchButton.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/PopMenu.h"
#include "app/ui/ProgressView.h"
#include "engine/model/FontFaces.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/NotificationCenter.h"
#include "support/Images.h"
#include "support/QtApp.h"
#include "support/Widgets.h"

#include <QColorDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

using app::TextEditInfoView;

namespace {

const QString kFamily = QStringLiteral("Liberation Sans");

class TextEditInfoViewTest : public ::testing::Test
{
protected:
    // The model's editing defaults as the case found them, put back after it.
    vdtest::EditorModelState modelState;

    void SetUp() override
    {
        app::SnapwellModel::shareModel().setColorPanelEnabled(false);
        panel = new TextEditInfoView(&host);
        // The panel's own lists first, then a short one with a family that
        // has no face.
        ASSERT_TRUE(vdtest::waitUntil([&] { return !control<app::BasePopView>("namePopView")->items().isEmpty(); },
                                      15000));
        panel->installFontLists({QStringLiteral("Foo"), kFamily, QStringLiteral("DejaVu Sans")},
                                app::TextFontStyles::sizes(), app::TextFontStyles::fontStyleArr());
        parameter = std::make_shared<engine::QVSourceParameter>();
        text().setTextFont(engine::fontWithFamily(kFamily, 40));
        panel->setSourceParameter(parameter);
        panel->setRefreshHandler([this](bool resize) { refreshes << resize; });
        host.resize(panel->size());
        ASSERT_TRUE(vdtest::showPassive(&host));
        stops = platform::NotificationCenter::defaultCenter().addObserverForName(
            app::EditorNotices::kProjectStopPlayNoti, nullptr, [this](const platform::Notification&) { ++stopped; });
    }
    void TearDown() override
    {
        app::ColorPanel::sharedColorPanel().close();
        app::SnapwellModel::shareModel().setColorPanelEnabled(false);
    }

    engine::QVTextParameter& text() { return *parameter->textParameter(); }
    template <typename T> T* control(const char* name) const
    {
        T* found = panel->findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    void choose(const char* pop, quint64 index) const
    {
        auto* selector = control<app::BasePopView>(pop);
        if (selector->isColorPop()) {
            selector->colorMenu()->clikBtn(selector->colorMenu()->swatchButtons()[qsizetype(index)]);
            return;
        }
        selector->itemAction();
        vdtest::click(selector->popMenu()->rowView(int(index)));
    }
    void type(const char* field, const QString& entry)
    {
        auto* edit = control<QLineEdit>(field);
        edit->setFocus();
        edit->setText(entry);
        emit edit->editingFinished();
    }
    // Presses a slider where its value is `value`.
    void slide(const char* slider, float value)
    {
        auto* view = control<app::ProgressView>(slider);
        const int x = qRound(10 + value * (view->width() - 20));
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(std::min(x, view->width() - 1), view->height() / 2));
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(std::min(x, view->width() - 1), view->height() / 2));
    }
    QString title(const char* pop) const { return control<app::BasePopView>(pop)->titleLbl()->text(); }

    QWidget host;
    TextEditInfoView* panel = nullptr;
    engine::QVSourceParameterPtr parameter;
    QList<bool> refreshes;
    int stopped = 0;
    platform::ObserverToken stops;
};

TEST_F(TextEditInfoViewTest, LoadingShowsTheRecordsSizeFamilyAndAlignment)
{
    struct Case
    {
        double size;
        QString family;
        qint64 alignment;
        int curFontSize;
        QString sizeTitle;
        QString currentName;
        QString familyTitle;
        const char* alignmentOn; // null: none
    };
    const Case cases[] = {
        {30, kFamily, 0, 30, "30", kFamily, kFamily, "leftAlignmtnBtn"},
        {40, kFamily, 1, 40, "40", kFamily, kFamily, "rightAlignmentBtn"},
        {40, "Foo-Regular", 2, 40, "40", "Foo", "Foo", "centerAlignmentBtn"},
        {40, "Bar-Regular", 3, 40, "40", "Bar", "Foo", "bothAlignmentBtn"},
        {40, "Unlisted", 4, 40, "40", "Foo", "Foo", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family.toStdString() + " " + std::to_string(c.size));
        QFont font(c.family);
        font.setPointSizeF(c.size);
        text().setTextFont(font);
        text().setTextAligment(c.alignment);
        panel->setSourceParameter(parameter);
        EXPECT_EQ(panel->curFontSize(), c.curFontSize);
        EXPECT_EQ(title("sizePopView"), c.sizeTitle);
        EXPECT_EQ(panel->currentFontName(), c.currentName);
        EXPECT_EQ(title("namePopView"), c.familyTitle);
        for (const char* button : {"leftAlignmtnBtn", "rightAlignmentBtn", "centerAlignmentBtn", "bothAlignmentBtn"})
            EXPECT_EQ(control<QPushButton>(button)->isChecked(), c.alignmentOn && qstrcmp(button, c.alignmentOn) == 0)
                << button;
    }
    EXPECT_EQ(control<app::BasePopView>("sizePopView")->indexOfSelected(), 8u) << "the item 40";
    EXPECT_TRUE(refreshes.isEmpty()) << "loading calls no handler";
    EXPECT_EQ(stopped, 0);
}

TEST_F(TextEditInfoViewTest, ALoadedTextKeepsItsBoldItalicAndUnderlineThroughASizeChange)
{
    text().setTextFont(app::TextFontStyles::fontForRequest({kFamily, 3, 5, 40}));
    text().setTextAttributed(engine::QVTextParameter::kUnderline);
    panel->setSourceParameter(parameter);
    EXPECT_TRUE(panel->isBold());
    EXPECT_TRUE(panel->isItalic());
    EXPECT_TRUE(panel->isUnderline());
    EXPECT_TRUE(control<QPushButton>("boldTypeBtn")->isChecked());
    EXPECT_TRUE(control<QPushButton>("underlineTypeBtn")->isChecked());

    choose("sizePopView", 3); // 20
    ASSERT_TRUE(text().textFont());
    EXPECT_EQ(text().textFont()->pointSize(), 20);
    EXPECT_TRUE(engine::fontIsBold(*text().textFont()));
    EXPECT_TRUE(engine::fontIsItalic(*text().textFont()));
    EXPECT_EQ(text().textAttributed(), engine::QVTextParameter::kUnderline);
    EXPECT_EQ(app::SnapwellModel::shareModel().textFontSize(), 20);

    // A family without any face keeps the text's font.
    const QFont before = *text().textFont();
    choose("namePopView", 0); // "Foo"
    EXPECT_EQ(text().textFont(), before);
    choose("namePopView", 2);
    EXPECT_EQ(text().textFont()->family(), QStringLiteral("DejaVu Sans"));
    EXPECT_TRUE(engine::fontIsBold(*text().textFont()));
}

TEST_F(TextEditInfoViewTest, EachChangePostsAStopAndRefreshesWithItsResizeFlag)
{
    const struct
    {
        const char* name;
        std::function<void()> change;
        bool resize;
    } changes[] = {
        {"family", [&] { choose("namePopView", 2); }, true},
        {"size", [&] { choose("sizePopView", 3); }, true},
        {"style", [&] { choose("stylePopView", 9); }, true},
        {"bold", [&] { control<QPushButton>("boldTypeBtn")->click(); }, true},
        {"alignment", [&] { control<QPushButton>("centerAlignmentBtn")->click(); }, false},
        {"palette colour", [&] { choose("fillColorPop", 1); }, false},
        {"opacity", [&] { slide("opacityProgressView", 1); }, false},
        {"hex entry", [&] { type("textColorField", QStringLiteral("ff9549")); }, true},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        refreshes.clear();
        stopped = 0;
        c.change();
        EXPECT_GE(stopped, 1);
        ASSERT_FALSE(refreshes.isEmpty());
        EXPECT_EQ(refreshes.size(), stopped) << "one stop per refresh";
        EXPECT_EQ(refreshes.last(), c.resize);
    }
    EXPECT_EQ(panel->fontStyleDict(), (app::TextFontStyle{QStringLiteral("Bold"), 2, 0}));
    EXPECT_EQ(text().textAligment(), engine::QVTextParameter::Center);
    EXPECT_EQ(text().fieldColor(), QColor(0x3B, 0x99, 0xFC));
    EXPECT_EQ(app::SnapwellModel::shareModel().textFieldColor(), QColor(0x3B, 0x99, 0xFC));
    EXPECT_EQ(control<app::BasePopView>("fillColorPop")->colorString(), QStringLiteral("#3B99FC"));

    choose("stylePopView", 3);
    EXPECT_EQ(panel->fontStyleDict(), (app::TextFontStyle{QStringLiteral("Italic"), 1, 2}));
    choose("stylePopView", 9);
    EXPECT_EQ(panel->fontStyleDict(), (app::TextFontStyle{QStringLiteral("Italic"), 1, 7}));
}

TEST_F(TextEditInfoViewTest, HexFieldsTakeSixDigitsOrNoneAndPutBackAnythingElse)
{
    struct Case
    {
        QString entry;
        QColor color;
        QString shown;
    };
    const QString none = platform::localized("None");
    const Case cases[] = {
        {"ff4d49", QColor(0xFF, 0x4D, 0x49), "#FF4D49"},
        {"##ff4d49", QColor(0xFF, 0x4D, 0x49), "#FF4D49"},
        {"fff", QColor(0xFF, 0x4D, 0x49), "#FF4D49"},   // three digits: put back
        {"12ab3", QColor(0xFF, 0x4D, 0x49), "#FF4D49"}, // five digits: put back
        {none, QColor(Qt::transparent), none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.toStdString());
        type("borderColorField", c.entry);
        EXPECT_EQ(text().outlineColor().rgba(), c.color.rgba());
        EXPECT_EQ(control<QLineEdit>("borderColorField")->text(), c.shown);
        EXPECT_EQ(app::SnapwellModel::shareModel().textBorderColor().rgba(), c.color.rgba());
    }
    EXPECT_EQ(control<app::BasePopView>("bordColorPop")->colorString(), QStringLiteral("None"));
    EXPECT_EQ(refreshes, (QList<bool>{true, true, true})) << "only the taken entries refresh";

    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    control<QLineEdit>("borderColorField")->setFocus();
    EXPECT_TRUE(panel->isEditColor());
    control<QLineEdit>("borderColorField")->clearFocus();
    EXPECT_FALSE(panel->isEditColor());
}

TEST_F(TextEditInfoViewTest, SlidersShowOpacityInPercentAndBorderWidthInWholePoints)
{
    slide("opacityProgressView", 1);
    EXPECT_EQ(control<QLineEdit>("opacityValueField")->text(), QStringLiteral("100%"));
    EXPECT_DOUBLE_EQ(text().textOpacity(), 1);
    slide("thicknessProgressView", 0.25f);
    EXPECT_DOUBLE_EQ(text().thickness(), 2.5);
    EXPECT_EQ(control<QLineEdit>("thicknessValueField")->text(), QStringLiteral("2px")) << "halves go to even";
    EXPECT_DOUBLE_EQ(app::SnapwellModel::shareModel().textBorderWidth(), 2.5);

    text().setThickness(3.5);
    text().setTextOpacity(0.255);
    panel->setSourceParameter(parameter);
    EXPECT_EQ(control<QLineEdit>("thicknessValueField")->text(), QStringLiteral("4px"));
    EXPECT_EQ(control<QLineEdit>("opacityValueField")->text(), QStringLiteral("26%"));
    EXPECT_FLOAT_EQ(control<app::ProgressView>("thicknessProgressView")->currentValue(), 0.35f);
}

TEST_F(TextEditInfoViewTest, ChooserPicksLoseAlphaThroughAPopUpAndKeepItThroughASwatch)
{
    app::ColorPanel& chooser = app::ColorPanel::sharedColorPanel();
    QColor half(0x12, 0xAB, 0x34);
    half.setAlphaF(0.5);

    choose("fillColorPop", 6); // the chooser entry
    EXPECT_EQ(panel->colorViewType(), TextEditInfoView::FillChannel);
    EXPECT_TRUE(app::SnapwellModel::shareModel().colorPanelEnabled());
    EXPECT_TRUE(chooser.isVisible());
    refreshes.clear();
    chooser.window()->setCurrentColor(half);
    EXPECT_EQ(text().fieldColor(), QColor(0x12, 0xAB, 0x34));
    EXPECT_EQ(refreshes, QList<bool>{false});

    auto* swatch = control<QPushButton>("textColorBtn");
    swatch->click();
    EXPECT_TRUE(TextEditInfoView::isSwatchColorEditing());
    EXPECT_EQ(panel->colorPanelButton(), swatch);
    EXPECT_TRUE(chooser.showsAlpha());
    refreshes.clear();
    chooser.window()->setCurrentColor(half);
    EXPECT_EQ(text().textColor().rgba(), half.rgba());
    EXPECT_EQ(app::ColorSwatchButton::color(swatch).rgba(), half.rgba());
    EXPECT_EQ(control<QLineEdit>("textColorField")->text(), QStringLiteral("#12AB34"));
    ASSERT_FALSE(refreshes.isEmpty());
    EXPECT_FALSE(refreshes.contains(false)) << "a swatch pick measures the text again";

    // A slider move lets the swatch go.
    slide("opacityProgressView", 0.5f);
    EXPECT_FALSE(TextEditInfoView::isSwatchColorEditing());
    chooser.window()->setCurrentColor(Qt::red);
    EXPECT_EQ(text().textColor().rgba(), half.rgba());

    chooser.close();
    EXPECT_FALSE(app::SnapwellModel::shareModel().colorPanelEnabled());
    panel->changeColorPanelColor(control<QPushButton>("borderColorBtn"));
    EXPECT_EQ(panel->colorPanelButton(), swatch) << "no re-pointing with the chooser closed";
}

TEST_F(TextEditInfoViewTest, TheAnimationTilesSelectTheirKindAndReportIt)
{
    QList<int> chosen;
    panel->setAnimationTypeHandler([&](int type) { chosen << type; });
    const QList<app::AniTextItemView*>& tiles = panel->aniTextItemArr();
    ASSERT_EQ(tiles.size(), 3);
    // On the panel's picture the tiles stand whole, side by side in kind
    // order: a line across the middle of their sample boxes meets three
    // boxes of a tile's width, the panel's ground around each.
    const QImage shot = panel->grab().toImage();
    const QColor ground(0x29, 0x27, 0x2E);
    const int y = tiles[0]->mapTo(panel, QPoint(0, 43)).y();
    QList<std::pair<int, int>> boxes; // first and last x
    for (int x = 0; x < shot.width(); ++x) {
        if (vdtest::closeColour(shot.pixelColor(x, y), ground, 3))
            continue;
        if (!boxes.isEmpty() && boxes.last().second == x - 1)
            boxes.last().second = x;
        else
            boxes.append({x, x});
    }
    ASSERT_EQ(boxes.size(), 3) << "three boxes on the panel";
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(boxes[i].second - boxes[i].first + 1, tiles[i]->width()) << "the whole box shows";
        EXPECT_GT(boxes[i].first, 0);
        EXPECT_LT(boxes[i].second, panel->width() - 1);
        const int middle = tiles[i]->mapTo(panel, tiles[i]->rect().center()).x();
        EXPECT_TRUE(boxes[i].first < middle && middle < boxes[i].second) << "tile " << i << " is box " << i;
        EXPECT_EQ(tiles[i]->animationType(), i) << "none, fly in left, fly in right";
    }
    vdtest::click(panel->aniTextItemArr()[2]->selectBtn());
    EXPECT_EQ(chosen, QList<int>{2});
    EXPECT_EQ(panel->animationType(), 2);
    panel->setAnimationType(1);
    EXPECT_EQ(chosen, QList<int>{2}) << "setting calls no handler";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(panel->aniTextItemArr()[i]->isSeleted(), i == 1);
    EXPECT_TRUE(refreshes.isEmpty());
}

TEST_F(TextEditInfoViewTest, ThePanelShowsItsStates)
{
    const auto pixelAt = [&](const char* name, std::optional<QPoint> at = {}) {
        QWidget* widget = control<QWidget>(name);
        return panel->grab().toImage().pixelColor(widget->mapTo(panel, at.value_or(widget->rect().center())));
    };
    const QImage plain = panel->grab().toImage();
    EXPECT_TRUE(vdtest::closeColour(plain.pixelColor(4, 4), QColor(0x29, 0x27, 0x2E), 3)) << "the panel's ground";

    type("textColorField", QStringLiteral("FF4D49"));
    text().setFieldColor(QColor(Qt::transparent));
    panel->setSourceParameter(parameter);
    EXPECT_TRUE(vdtest::closeColour(pixelAt("textColorBtn"), QColor(0xFF, 0x4D, 0x49), 3));
    EXPECT_FALSE(vdtest::closeColour(pixelAt("fillColorBtn"), QColor(0x29, 0x27, 0x2E), 10))
        << "a clear swatch shows its picture";

    const QColor off = pixelAt("boldTypeBtn", QPoint(4, 4));
    control<QPushButton>("boldTypeBtn")->click();
    const QColor on = pixelAt("boldTypeBtn", QPoint(4, 4));
    EXPECT_GT(on.blue() - on.red(), off.blue() - off.red() + 20) << "an on button takes the accent tint";

    auto* pop = control<app::BasePopView>("textColorPop");
    vdtest::click(pop->btn());
    ASSERT_TRUE(pop->colorMenu());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pop->colorMenu()));
    const QImage menu = pop->colorMenu()->grab().toImage();
    QWidget* red = pop->colorMenu()->swatchViews()[2];
    EXPECT_TRUE(vdtest::closeColour(menu.pixelColor(red->mapTo(pop->colorMenu(), red->rect().center())),
                                    QColor(0xFF, 0x4D, 0x49), 3));
    pop->colorMenu()->hidden();
}

TEST(TextEditInfoViewLists, TheFontListsArriveOnTheirOwnAndTakeANameSetBefore)
{
    QWidget host;
    auto* panel = new TextEditInfoView(&host);
    panel->setCurrentFontName(kFamily);
    panel->setCurFontSize(44);
    auto* families = panel->findChild<app::BasePopView*>(QStringLiteral("namePopView"));
    ASSERT_TRUE(vdtest::waitUntil([&] { return !families->items().isEmpty(); }, 15000));
    EXPECT_EQ(families->items(), QFontDatabase::families());
    EXPECT_EQ(families->titleLbl()->text(), kFamily);
    EXPECT_EQ(panel->findChild<app::BasePopView*>(QStringLiteral("sizePopView"))->titleLbl()->text(), "44");
    EXPECT_EQ(panel->findChild<app::BasePopView*>(QStringLiteral("stylePopView"))->items().size(), 12);
}

} // namespace
