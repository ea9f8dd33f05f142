#include "EditorFixture.h"

#include "app/base/SnapwellModel.h"
#include "app/editor/QVUndoManager.h"
#include "app/editor/TopToolBarView.h"
#include "app/editor/panels/DrawEditView.h"
#include "app/editor/panels/QVDrawContendView.h"
#include "app/ui/DrawAlertWindow.h"
#include "app/ui/HexColors.h"
#include "app/ui/ProgressView.h"
#include "platform/foundation/UserDefaults.h"

#include "support/PointerClicks.h"
#include "support/Screenshots.h"
#include "support/SyntheticInput.h"

#include <QAbstractButton>
#include <QPushButton>

using namespace vdtest;
using app::DrawEditView;
using app::EditWindow;

namespace {

// The drawing tool in the running editor, its brush panel driven through
// the X server as a user drives it, the drawing canvas over the preview
// taking each brush.
class DrawingBrushLiveTest : public LiveEditorTest
{
protected:
    void SetUp() override
    {
        // The one-time tip would lie over the panel's buttons.
        platform::UserDefaults::standardUserDefaults().setBool(true, app::DrawAlertWindow::kAlertWindowDrawKey);
        app::SnapwellModel::shareModel().setBrushColor(QColor("#3497FF"));
        app::SnapwellModel::shareModel().setIsDrawAreaSelected(false);
        LiveEditorTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        app::QVUndoManager::defaultManager().clearActions();
        clickOn(editor->topToolsView()->findChild<QPushButton*>(QStringLiteral("drawBtn")));
        ASSERT_TRUE(waitUntil([this] { return editor->operateType() == EditWindow::DrawingTool; }));
        panel = editor->drawEditView();
        canvas = editor->drawContendView();
        ASSERT_TRUE(panel && canvas);
        ASSERT_TRUE(waitUntil([this] { return panel->isVisible(); }));
    }
    void TearDown() override
    {
        app::SnapwellModel::shareModel().setIsDrawAreaSelected(false);
        LiveEditorTest::TearDown();
    }

    static void clickOn(QWidget* widget)
    {
        ASSERT_TRUE(widget);
        SyntheticInput::click(widget->mapToGlobal(widget->rect().center()));
    }
    // A point of a slider's track at `fraction` of its length.
    static QPoint along(QWidget* slider, double fraction)
    {
        const int x = 10 + int(fraction * (slider->width() - 20));
        return slider->mapToGlobal(QPoint(x, slider->height() / 2));
    }
    QString brush(const QString& key) const { return canvas->brushDict().value(key).toString(); }
    bool brushIs(const QString& key, const QString& value) const
    {
        return waitUntil([&] { return brush(key) == value; });
    }
    void undo() const
    {
        QPushButton* undoButton = nullptr;
        for (QPushButton* button : editor->findChildren<QPushButton*>(QStringLiteral("undoBtn"))) {
            if (button->isVisible())
                undoButton = button;
        }
        ASSERT_TRUE(undoButton);
        ASSERT_TRUE(waitUntil([undoButton] { return undoButton->isEnabled(); }));
        clickOn(undoButton);
    }

    QPointer<DrawEditView> panel;
    QPointer<app::QVDrawContendView> canvas;
};

} // namespace

TEST_F(DrawingBrushLiveTest, ThePanelSetsTheCanvasBrushAndUndoTakesEachStepBack)
{
    // A visit starts from the initial brush.
    EXPECT_EQ(app::HexColors::colorWithHexString(brush("color")).value_or(QColor()).name(), "#3497ff");
    EXPECT_EQ(brush("brushType"), "0");
    EXPECT_EQ(brush("radius"), "44");
    EXPECT_DOUBLE_EQ(brush("opacity").toDouble(), 1.0);
    EXPECT_TRUE(keepScreenshot(editor->grab().toImage(), QStringLiteral("drawing-tool")));

    SyntheticInput::drag(along(panel->sizeProgressView(), 0.2), along(panel->sizeProgressView(), 0.75), 6);
    ASSERT_TRUE(waitUntil([this] { return brush("radius") != "44"; }));
    ASSERT_TRUE(waitUntil([this] { return !QGuiApplication::mouseButtons(); }));
    const int radius = brush("radius").toInt();
    EXPECT_NEAR(radius, 75, 3);
    EXPECT_EQ(panel->sizeValueText(), QString::number(radius) + "px");

    SyntheticInput::click(along(panel->opacityProgressView(), 0.5));
    ASSERT_TRUE(brushIs("opacity", "0.50"));
    EXPECT_EQ(panel->opacityValueText(), "50%");

    clickOn(panel->eraserBtn());
    ASSERT_TRUE(brushIs("brushType", "1"));
    EXPECT_TRUE(panel->eraserBtn()->isChecked());
    EXPECT_TRUE(keepScreenshot(panel->grab().toImage(), QStringLiteral("drawing-panel-eraser")));

    clickOn(panel->swatches().at(0));
    ASSERT_TRUE(brushIs("color", "#FFFF4D49"));
    EXPECT_EQ(brush("brushType"), "0") << "a colour goes back to the pen";
    EXPECT_TRUE(panel->colorSelImg()->isVisible());

    // The swatch, the opacity and the thickness each took one step.
    undo();
    // (The editor takes the drawing tool back to the pen after each undo.)
    ASSERT_TRUE(brushIs("color", "#FF3497FF"));
    undo();
    ASSERT_TRUE(brushIs("opacity", "1.00"));
    undo();
    ASSERT_TRUE(brushIs("radius", "44"));
    EXPECT_EQ(panel->sizeValueText(), "44px");
    EXPECT_FALSE(app::QVUndoManager::defaultManager().canUndo());

    // Area selection takes no step of its own.
    ASSERT_TRUE(clickUntil(panel->areaSelBtn(),
                           [] { return app::SnapwellModel::shareModel().isDrawAreaSelected(); }));
    EXPECT_TRUE(panel->areaSelBtn()->isChecked());
    EXPECT_FALSE(panel->brushBtn()->isChecked());
    EXPECT_TRUE(keepScreenshot(editor->grab().toImage(), QStringLiteral("drawing-tool-area-selection")));
    ASSERT_TRUE(
        clickUntil(panel->brushBtn(), [] { return !app::SnapwellModel::shareModel().isDrawAreaSelected(); }));
    EXPECT_TRUE(panel->brushBtn()->isChecked());

    EXPECT_FALSE(app::QVUndoManager::defaultManager().canUndo());
}
