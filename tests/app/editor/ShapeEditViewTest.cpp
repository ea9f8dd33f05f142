#include "EditorModelState.h"

#include "app/base/SnapwellModel.h"
#include "app/editor/QVUndoManager.h"
#include "app/editor/ShapeInfoDict.h"
#include "app/editor/panels/ShapeEditView.h"
#include "app/editor/panels/ShapeLineItemView.h"
#include "app/ui/BasePopView.h"
#include "app/ui/ProgressView.h"

#include "support/QtApp.h"
#include "support/TempHome.h"
#include "support/Widgets.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

using app::QVUndoManager;
using app::ShapeEditView;
using app::ShapeInfoDict;

namespace {

class ShapePanelCanvasDelegate : public app::ShapeEditViewDelegate
{
public:
    bool isShapeAreaViewSelectSourceWithShapeEditView() const override { return shapePicked; }
    bool shapePicked = false;
};

// The panel on a new shape's dictionary, shown, with the editor's handlers
// counted.
class ShapeEditViewTest : public ::testing::Test
{
protected:
    // The model's editing defaults as the case found them, put back after it.
    vdtest::EditorModelState modelState;

    ShapeEditViewTest()
    {
        undo().clearActions();
        app::SnapwellModel& model = app::SnapwellModel::shareModel();
        model.setShapeColor(QColor("#00E7BC"));
        model.setShapeFillColor(Qt::transparent);
        model.setTempDict({});
        model.setShapeStyle(ShapeEditView::Rectangle);
        model.setShapeLineWidth(4);
        model.setShapeLineOpacity(1);
        panel.setDelegate(&canvas);
        panel.setSourceDict(ShapeInfoDict::initialDict());
        panel.setRefreshHandle([this](ShapeEditView* view) {
            ++refreshes;
            handedOn = view->sourceDict().toMap();
        });
        panel.setBeginInputHandle([this] { ++begins; });
        panel.show();
        vdtest::waitUntil([&] { return panel.isVisible(); });
    }
    ~ShapeEditViewTest() override
    {
        undo().clearActions();
        app::SnapwellModel::shareModel().setShapeColor(QColor("#00E7BC"));
        app::SnapwellModel::shareModel().setShapeFillColor(Qt::transparent);
    }

    static QVUndoManager& undo() { return QVUndoManager::defaultManager(); }
    QString value(const QString& key) const { return panel.sourceDict().value(key).toString(); }
    // Finishes the turn, so that the next registration is a step of its own.
    static void endTurn() { vdtest::waitForMainQueueDelay(0); }
    int undoSteps()
    {
        endTurn();
        int steps = 0;
        while (undo().canUndo()) {
            undo().undo();
            ++steps;
        }
        return steps;
    }
    // Presses a slider at a fraction of its track, drags, releases.
    static void slide(QWidget* slider, double pressAt, double releaseAt)
    {
        const auto x = [slider](double fraction) { return int(10 + fraction * (slider->width() - 20)); };
        const int y = slider->height() / 2;
        vdtest::press(slider, QPoint(x(pressAt), y));
        vdtest::move(slider, QPoint(x((pressAt + releaseAt) / 2), y));
        vdtest::release(slider, QPoint(x(releaseAt), y));
    }
    static void type(QLineEdit* field, const QString& text)
    {
        field->setText(text);
        QTest::keyClick(field, Qt::Key_Return);
    }

    vdtest::TempHome home;
    ShapePanelCanvasDelegate canvas;
    ShapeEditView panel;
    int refreshes = 0;
    int begins = 0;
    QVariantMap handedOn;
};

} // namespace

TEST_F(ShapeEditViewTest, WidthAndOpacitySlidersWriteTheirTextsAndRecordOnceAtThePress)
{
    const struct
    {
        QWidget* slider;
        double at;
        QString text;
        QString key;
        QString stored;
    } cases[] = {
        {panel.sizeProgressView(), 0, "1px", ShapeInfoDict::kShapeLineWidthKey, "1"},
        {panel.sizeProgressView(), 1, "20px", ShapeInfoDict::kShapeLineWidthKey, "20"},
        {panel.opacityProgressView(), 0.5, "50%", ShapeInfoDict::kShapeOcapityKey, "0.50"},
        {panel.opacityProgressView(), 0, "0", ShapeInfoDict::kShapeOcapityKey, "0.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        refreshes = begins = 0;
        slide(c.slider, c.at == 0 ? 0.3 : 0.2, c.at);
        const QString shown = c.slider == panel.sizeProgressView() ? panel.sizeValueText() : panel.opacityValueText();
        EXPECT_EQ(shown, c.text);
        EXPECT_EQ(value(c.key), c.stored);
        EXPECT_EQ(handedOn.value(c.key).toString(), c.stored) << "handed on through the refresh handler";
        EXPECT_GE(refreshes, 3) << "press, drag and release each refresh";
        EXPECT_EQ(begins, refreshes);
        EXPECT_EQ(undoSteps(), 1) << "recorded once, at the press";
    }
    EXPECT_DOUBLE_EQ(app::SnapwellModel::shareModel().shapeLineOpacity(), 0);
    EXPECT_DOUBLE_EQ(app::SnapwellModel::shareModel().shapeLineWidth(), 20);

    panel.setSourceDict(ShapeInfoDict(QVariantMap{{ShapeInfoDict::kShapeLineWidthKey, "5"},
                                                   {ShapeInfoDict::kShapeOcapityKey, "0.25"}}));
    EXPECT_FLOAT_EQ(static_cast<app::ProgressView*>(panel.sizeProgressView())->currentValue(), 4.0f / 19);
    EXPECT_EQ(panel.sizeValueText(), "5px");
    EXPECT_EQ(panel.opacityValueText(), "25%");
}

TEST_F(ShapeEditViewTest, AChangeWithAShapePickedGoesToTheTemporaryDictionaryNotTheHistory)
{
    canvas.shapePicked = true;
    const QVariantMap before = panel.sourceDict().toMap();
    panel.kindButton(ShapeEditView::Oval)->click();
    EXPECT_EQ(app::SnapwellModel::shareModel().tempDict(), before);
    EXPECT_FALSE(undo().canUndo());
    EXPECT_EQ(value(ShapeInfoDict::kShapeStyleKey), "1");
}

TEST_F(ShapeEditViewTest, AKindChangeUndoesAndRedoes)
{
    panel.kindButton(ShapeEditView::Oval)->click();
    EXPECT_EQ(value(ShapeInfoDict::kShapeStyleKey), "1");
    EXPECT_TRUE(panel.kindButton(ShapeEditView::Oval)->isChecked());
    EXPECT_FALSE(panel.kindButton(ShapeEditView::Rectangle)->isChecked());
    EXPECT_EQ(app::SnapwellModel::shareModel().shapeStyle(), 1u);
    endTurn();

    const int before = refreshes;
    undo().undo();
    EXPECT_EQ(value(ShapeInfoDict::kShapeStyleKey), "0");
    EXPECT_TRUE(panel.kindButton(ShapeEditView::Rectangle)->isChecked());
    EXPECT_EQ(refreshes, before + 1);
    EXPECT_EQ(handedOn.value(ShapeInfoDict::kShapeStyleKey), "0");
    ASSERT_TRUE(undo().canRedo());
    undo().redo();
    EXPECT_EQ(value(ShapeInfoDict::kShapeStyleKey), "1");
    EXPECT_TRUE(panel.kindButton(ShapeEditView::Oval)->isChecked());
}

TEST_F(ShapeEditViewTest, ColoursFromThePaletteThePopUpsAndTypedText)
{
    // The third swatch sets the border only.
    QAbstractButton* yellow = nullptr;
    for (QAbstractButton* swatch : panel.paletteButtons()) {
        if (swatch->property("tag").toInt() == 8802)
            yellow = swatch;
    }
    ASSERT_TRUE(yellow);
    yellow->click();
    EXPECT_EQ(value(ShapeInfoDict::kShapeLineColorKey), "#FFDB43");
    EXPECT_EQ(value(ShapeInfoDict::kShapeFillColorKey), "None");
    EXPECT_EQ(panel.colorTextField()->text(), "#FFDB43");
    EXPECT_EQ(app::SnapwellModel::shareModel().shapeColor().name(), "#ffdb43");
    EXPECT_EQ(panel.borderColorPopView()->colorString(), "#FFDB43");

    // Typed entries: "None" for the border, a colour for the fill, a bad one reverts.
    type(panel.colorTextField(), "None");
    EXPECT_EQ(value(ShapeInfoDict::kShapeLineColorKey), "None");
    type(panel.fillColorTF(), "#12AB34");
    EXPECT_EQ(value(ShapeInfoDict::kShapeFillColorKey), "#12AB34");
    EXPECT_EQ(app::SnapwellModel::shareModel().shapeFillColor().name(), "#12ab34");
    type(panel.fillColorTF(), "12ab3");
    EXPECT_EQ(panel.fillColorTF()->text(), "#12AB34") << "put back";
    EXPECT_EQ(value(ShapeInfoDict::kShapeFillColorKey), "#12AB34");

    // The fill pop-up's "None".
    panel.applyPopItem("None", ShapeEditView::FillColorView);
    EXPECT_EQ(value(ShapeInfoDict::kShapeFillColorKey), "None");
    EXPECT_EQ(panel.fillColorPopView()->colorString(), "None");
    EXPECT_EQ(panel.fillColorTF()->text(), "None");
    panel.applyPopItem("#FF4D49", ShapeEditView::BorderColorView);
    EXPECT_EQ(value(ShapeInfoDict::kShapeLineColorKey), "#FF4D49");
}

TEST_F(ShapeEditViewTest, TheColourButtonOpensTheChooserOnTheBorderColour)
{
    panel.colorBtnClick();
    EXPECT_EQ(panel.colorViewType(), ShapeEditView::BorderColorView);
    EXPECT_TRUE(app::SnapwellModel::shareModel().colorPanelEnabled());
    EXPECT_EQ(undoSteps(), 1) << "opening records once";
}

TEST_F(ShapeEditViewTest, ArrowAndLineHideTheFillControlsAndShowingADictionaryLeavesThem)
{
    const auto fillShown = [this] {
        for (QWidget* control : panel.fillControls()) {
            if (control->isHidden())
                return false;
        }
        return true;
    };
    const QImage shown = panel.grab().toImage();
    panel.kindButton(ShapeEditView::Arrow)->click();
    EXPECT_FALSE(fillShown());
    const QImage hidden = panel.grab().toImage();
    panel.setSourceDict(ShapeInfoDict(QVariantMap{{ShapeInfoDict::kShapeStyleKey, "0"}}));
    EXPECT_FALSE(fillShown()) << "left as they were";
    panel.kindButton(ShapeEditView::Line)->click();
    EXPECT_FALSE(fillShown());
    panel.kindButton(ShapeEditView::Rectangle)->click();
    EXPECT_TRUE(fillShown());

    // By pixels: the panel's dark ground, the yellow swatch, and the fill
    // field's ground that goes with the fill controls.
    const QPoint ground(270, 390);
    const QPoint fillField = panel.fillColorTF()->parentWidget()->mapTo(&panel, QPoint(2, 14));
    EXPECT_EQ(shown.pixelColor(ground).name(), "#29272e");
    EXPECT_EQ(shown.pixelColor(fillField).name(), "#2d2c33");
    EXPECT_EQ(hidden.pixelColor(fillField).name(), "#29272e");
    QAbstractButton* yellow = panel.paletteButtons().value(2);
    ASSERT_TRUE(yellow);
    EXPECT_EQ(shown.pixelColor(yellow->mapTo(&panel, yellow->rect().center())).name(), "#ffdb43");
}

TEST(ShapeLineItemView, PressesDragsAndReleasesStopThere)
{
    struct Behind : QWidget
    {
        int events = 0;
        void mousePressEvent(QMouseEvent*) override { ++events; }
        void mouseReleaseEvent(QMouseEvent*) override { ++events; }
    } behind;
    behind.resize(200, 60);
    auto* item = new app::ShapeLineItemView(&behind);
    item->move(10, 10);
    behind.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&behind));
    for (const QPoint at : {item->leftImage()->geometry().center(), QPoint(60, 14)}) {
        vdtest::press(item, at);
        vdtest::move(item, at + QPoint(5, 0));
        vdtest::release(item, at + QPoint(5, 0));
    }
    EXPECT_EQ(behind.events, 0);
    vdtest::click(&behind, QPoint(190, 55));
    EXPECT_EQ(behind.events, 2) << "beside the item the view behind gets them";
}
