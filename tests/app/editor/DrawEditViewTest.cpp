#include "EditorModelState.h"

#include "app/base/SnapwellModel.h"
#include "app/editor/QVUndoManager.h"
#include "app/editor/panels/DrawEditView.h"
#include "app/editor/panels/QVDrawContendView.h"
#include "app/ui/DrawAlertWindow.h"
#include "app/ui/HexColorField.h"
#include "app/ui/HexColors.h"
#include "app/ui/ProgressView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

#include "support/QtApp.h"
#include "support/TempHome.h"
#include "support/Widgets.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using app::DrawEditView;
using app::QVUndoManager;

namespace {

const QString kColor = QStringLiteral("color");
const QString kType = QStringLiteral("brushType");
const QString kRadius = QStringLiteral("radius");
const QString kOpacity = QStringLiteral("opacity");

// Starts with the shared brush colour at the palette's "#3497FF", the tip
// already seen, and the panel as the editor makes it.
struct BrushModelSetUp
{
    BrushModelSetUp()
    {
        QVUndoManager::defaultManager().clearActions();
        app::SnapwellModel::shareModel().setBrushColor(QColor("#3497FF"));
        app::SnapwellModel::shareModel().setIsDrawAreaSelected(false);
        platform::UserDefaults::standardUserDefaults().setBool(true, app::DrawAlertWindow::kAlertWindowDrawKey);
    }
};

class DrawEditViewTest : public ::testing::Test
{
protected:
    // The model's editing defaults as the case found them, put back after it.
    vdtest::EditorModelState modelState;

    DrawEditViewTest()
    {
        panel.setBrushDict(DrawEditView::originalInfoDict());
        panel.setRefreshHandle([this](const QVariantMap& dict) {
            ++refreshes;
            handedOn = dict;
        });
        panel.setOperateHander([this](DrawEditView*, int type) { operations << type; });
        panel.show();
        vdtest::waitUntil([&] { return panel.isVisible(); });
    }
    ~DrawEditViewTest() override
    {
        QVUndoManager::defaultManager().clearActions();
        app::SnapwellModel::shareModel().setIsDrawAreaSelected(false);
    }

    static QVUndoManager& undo() { return QVUndoManager::defaultManager(); }
    static void endTurn() { vdtest::waitForMainQueueDelay(0); }
    static void slide(QWidget* slider, double pressAt, double releaseAt)
    {
        const auto x = [slider](double fraction) { return int(10 + fraction * (slider->width() - 20)); };
        const int y = slider->height() / 2;
        vdtest::press(slider, QPoint(x(pressAt), y));
        for (double f : {0.25, 0.5, 0.75})
            vdtest::move(slider, QPoint(x(pressAt + f * (releaseAt - pressAt)), y));
        vdtest::release(slider, QPoint(x(releaseAt), y));
    }
    void type(const QString& text)
    {
        panel.colorValueField()->setText(text);
        QTest::keyClick(panel.colorValueField(), Qt::Key_Return);
    }
    QList<bool> buttonStates() const
    {
        return {panel.brushBtn()->isChecked(), panel.eraserBtn()->isChecked(), panel.areaSelBtn()->isChecked()};
    }

    vdtest::TempHome home;
    BrushModelSetUp setUp;
    DrawEditView panel;
    int refreshes = 0;
    QVariantMap handedOn;
    QList<int> operations;
};

} // namespace

TEST_F(DrawEditViewTest, ANewPanelShowsPenThicknessOpacityAndTheSharedColourCheckedOnItsSwatch)
{
    EXPECT_EQ(panel.brushDict(), DrawEditView::originalInfoDict());
    EXPECT_EQ(panel.brushDict().value(kColor), "#3497FF");
    EXPECT_EQ(buttonStates(), QList<bool>({true, false, false}));
    EXPECT_TRUE(panel.operateMaskView()->isHidden());
    EXPECT_EQ(panel.sizeValueText(), "44px");
    EXPECT_EQ(panel.opacityValueText(), "100%");
    EXPECT_EQ(panel.colorValueField()->text(), "#3497FF");
    ASSERT_EQ(panel.swatches().size(), 12);
    const QRect swatch = panel.swatches().at(6)->geometry();
    EXPECT_TRUE(panel.colorSelImg()->isVisible());
    EXPECT_EQ(panel.colorSelImg()->geometry(), swatch.adjusted(5, 5, -5, -5));
    EXPECT_EQ(refreshes, 0) << "showing a dictionary hands nothing on";

    panel.setCurrentColor(QColor("#123456"));
    EXPECT_FALSE(panel.colorSelImg()->isVisible()) << "no swatch has that colour";
    EXPECT_EQ(app::SnapwellModel::shareModel().brushColor(), QColor("#123456")) << "the next panel starts from it";
}

TEST_F(DrawEditViewTest, DictionaryValuesAreLimitedAndUnreadableOnesCountAsZero)
{
    const struct
    {
        QString radius;
        QString shown;
    } cases[] = {{"0", "1px"}, {"250", "100px"}, {"abc", "1px"}, {"17.4", "17px"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radius.toStdString());
        QVariantMap dict = DrawEditView::originalInfoDict();
        dict.insert(kRadius, c.radius);
        panel.setBrushDict(dict);
        EXPECT_EQ(panel.sizeValueText(), c.shown);
        EXPECT_EQ(panel.brushDict(), dict) << "held as given";
    }
    panel.setBrushDict({{kRadius, "3"}, {kOpacity, "0.5"}});
    EXPECT_EQ(panel.colorValueField()->text(), "None") << "no colour shows as a clear one";
    EXPECT_FALSE(panel.colorSelImg()->isVisible());
    EXPECT_EQ(panel.opacityValueText(), "50%");
    EXPECT_EQ(panel.drawBrushType(), DrawEditView::Pen);
}

TEST_F(DrawEditViewTest, ColourTextsAreTakenOrAnsweredWithTheCurrentColour)
{
    const struct
    {
        QString text;
        QString field;
        QString handed;
    } cases[] = {
        {"#12ab9F", "#12AB9F", "#FF12AB9F"}, {"12AB9F", "#12AB9F", "#FF12AB9F"},
        {"#1#2AB9F", "#12AB9F", "#FF12AB9F"}, {"#12AB9", "#3497FF", ""},
        {"12AB9FF", "#3497FF", ""},           {"GGGGGG", "#3497FF", ""},
        {"None", "None", "#00000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        app::SnapwellModel::shareModel().setBrushColor(QColor("#3497FF"));
        panel.setBrushDict(DrawEditView::originalInfoDict());
        handedOn.clear();
        type(c.text);
        EXPECT_EQ(panel.colorValueField()->text(), c.field);
        EXPECT_EQ(handedOn.value(kColor).toString(), c.handed);
    }
    EXPECT_TRUE(app::HexColorField::isClear(panel.currentColor()));
    EXPECT_EQ(handedOn.value(kColor), "#00000000");
}

TEST_F(DrawEditViewTest, ChoosingAColourInAnyWayLeavesTheEraserForThePen)
{
    const std::function<void()> choices[] = {
        [&] { panel.exitColorBtnClick(panel.swatches().at(0)); },
        [&] { panel.changeColor(QColor("#00FF00")); },
        [&] { type("#0000FF"); },
    };
    for (const auto& choose : choices) {
        panel.brushBtnClick(panel.eraserBtn());
        ASSERT_EQ(buttonStates(), QList<bool>({false, true, false}));
        EXPECT_FALSE(panel.operateMaskView()->isHidden());
        choose();
        EXPECT_EQ(buttonStates(), QList<bool>({true, false, false}));
        EXPECT_EQ(handedOn.value(kType), "0");
    }
    EXPECT_EQ(handedOn.value(kColor), "#FF0000FF");
}

TEST_F(DrawEditViewTest, TheAreaButtonTurnsSelectionOnOnceAndThePenTurnsItOff)
{
    int posts = 0;
    const platform::ObserverToken observer = platform::NotificationCenter::defaultCenter().addObserverForName(
        app::QVDrawContendView::kDrawStickerSelectChangeNoti, nullptr, [&](const auto&) { ++posts; });
    panel.brushBtnClick(panel.areaSelBtn());
    EXPECT_TRUE(app::SnapwellModel::shareModel().isDrawAreaSelected());
    EXPECT_EQ(buttonStates(), QList<bool>({false, false, true}));
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(operations, QList<int>{2});

    panel.brushBtnClick(panel.areaSelBtn());
    EXPECT_EQ(buttonStates(), QList<bool>({false, false, true}));
    EXPECT_EQ(posts, 1) << "a second press only shows the states again";
    EXPECT_EQ(operations, QList<int>{2});

    // A slider change leaves the area selection.
    slide(panel.sizeProgressView(), 0.2, 0.4);
    EXPECT_FALSE(app::SnapwellModel::shareModel().isDrawAreaSelected());
    EXPECT_EQ(posts, 2);
    panel.brushBtnClick(panel.brushBtn());
    EXPECT_EQ(buttonStates(), QList<bool>({true, false, false}));
}

TEST_F(DrawEditViewTest, ASliderDragIsOneUndoStepBetweenTheValuesBeforeAndAfter)
{
    slide(panel.sizeProgressView(), 0.2, 1.0);
    EXPECT_EQ(panel.sizeValueText(), "100px");
    EXPECT_EQ(handedOn.value(kRadius), "100");
    slide(panel.opacityProgressView(), 0.8, 0.5);
    EXPECT_EQ(panel.opacityValueText(), "50%");
    EXPECT_EQ(handedOn.value(kOpacity), "0.50");
    endTurn();

    undo().undo();
    EXPECT_EQ(panel.opacityValueText(), "100%") << "the value before the press";
    EXPECT_EQ(panel.sizeValueText(), "100px");
    EXPECT_EQ(handedOn.value(kOpacity), "1.00");
    endTurn();
    undo().undo();
    EXPECT_EQ(panel.sizeValueText(), "44px");
    EXPECT_FALSE(undo().canUndo()) << "one step per drag";
    endTurn();
    undo().redo();
    EXPECT_EQ(panel.sizeValueText(), "100px");
}

TEST_F(DrawEditViewTest, UndoingBackToATransparentColourGivesThatColourAgain)
{
    type("None");
    panel.exitColorBtnClick(panel.swatches().at(0));
    EXPECT_EQ(handedOn.value(kColor), "#FFFF4D49");
    endTurn();
    undo().undo();
    EXPECT_EQ(panel.colorValueField()->text(), "None");
    EXPECT_TRUE(app::HexColorField::isClear(panel.currentColor()));
    EXPECT_EQ(handedOn.value(kColor), "#00000000") << "not opaque black";
}

TEST_F(DrawEditViewTest, Pictures)
{
    panel.resize(280, 330);
    for (const auto& state : {std::function<void()>([] {}), std::function<void()>([&] {
                                  panel.brushBtnClick(panel.eraserBtn());
                              })}) {
        state();
        const QImage picture = panel.grab().toImage();
        EXPECT_EQ(picture.size(), panel.size() * picture.devicePixelRatio());
        EXPECT_EQ(picture.pixelColor(2, 2).rgb(), QColor("#29272E").rgb());
        picture.save(home.filePath(QStringLiteral("DrawEditView-%1.png").arg(panel.drawBrushType())));
    }
}
