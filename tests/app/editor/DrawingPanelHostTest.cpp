#include "PanelHostFixture.h"

#include "app/base/SnapwellModel.h"
#include "app/editor/DrawingPanelHost.h"

#include <QElapsedTimer>

using namespace vdtest;
using app::DrawingPanelHost;
using app::EditorModes;

namespace {

class DrawingPanelHostTest : public PanelHostTest
{
protected:
    ~DrawingPanelHostTest() override { app::SnapwellModel::shareModel().setBrushColor(QColor("#3497FF")); }

    app::DrawEditView* panel() const { return views.drawEditView; }
    app::QVDrawContendView* drawingCanvas() const { return views.drawContendView; }

    DrawingPanelHost host{owner.get(), views, canvas, area, modes, sources, editor};
};

} // namespace

TEST_F(DrawingPanelHostTest, EachVisitStartsFromTheInitialBrushBesideACanvasOverThePicture)
{
    project->viewStateForViews().scale = 0.5;
    const auto sketch = addShown(EditorSourceMakers::drawing(0, 2));
    host.showQVDrawViewWithSource(sketch);

    ASSERT_TRUE(panel());
    ASSERT_TRUE(drawingCanvas());
    EXPECT_EQ(scroll->widget(), panel());
    EXPECT_TRUE(panel()->isVisible());
    EXPECT_EQ(drawingCanvas()->parentWidget(), views.editPlayView.data());
    EXPECT_EQ(drawingCanvas()->geometry(), canvas.widget->geometry());
    EXPECT_TRUE(drawingCanvas()->isVisible());
    EXPECT_DOUBLE_EQ(drawingCanvas()->projectScale(), 0.5);
    EXPECT_EQ(drawingCanvas()->imageSource(), sketch);
    EXPECT_EQ(panel()->brushDict(), app::DrawEditView::originalInfoDict());

    const QVariantMap brush{{"color", "#112233"}, {"brushType", "2"}, {"radius", "10"}, {"opacity", "0.5"}};
    panel()->setBrushDict(brush);
    panel()->refreshHandle()(brush);

    const QPointer<app::DrawEditView> firstPanel = panel();
    host.removeQVDrawView();
    EXPECT_FALSE(panel());
    EXPECT_FALSE(drawingCanvas()) << "nothing to save: the canvas goes at once";
    EXPECT_TRUE(waitDeleted(firstPanel));

    app::SnapwellModel::shareModel().setBrushColor(QColor("#A0B0C0"));
    host.showQVDrawViewWithSource(nullptr);
    EXPECT_EQ(panel()->brushDict(),
              (QVariantMap{{"color", "#A0B0C0"}, {"brushType", "0"}, {"radius", "44"}, {"opacity", "1"}}));
    EXPECT_FALSE(drawingCanvas()->imageSource());
}

TEST_F(DrawingPanelHostTest, ASketchStartsJustBeforeThePlayHeadAndNeverBeforeZero)
{
    host.showQVDrawViewWithSource(nullptr);
    struct Case
    {
        double playHead;
        double start;
    };
    for (const Case c : {Case{0.005, 0.0}, Case{3.0, 2.99}, Case{0.0, 0.0}}) {
        SCOPED_TRACE(c.playHead);
        views.operatePlayToolView->setCurrentTime(c.playHead);
        views.timeLineView->setOutDrag(true);
        const auto sketch = EditorSourceMakers::drawing(9, 2);
        engine::QVBaseAnnotationItemView* view = itemView(sketch);

        drawingCanvas()->createHandle()(sketch);
        EXPECT_NEAR(sketch->startTime(), c.start, 1e-9);
        EXPECT_TRUE(project->annotations().contains(sketch));
        EXPECT_TRUE(selectedOnRows(sketch));
        EXPECT_FALSE(views.timeLineView->outDrag());
        EXPECT_TRUE(view->isHidden());
    }
    EXPECT_TRUE(selections.isEmpty());
    EXPECT_FALSE(undo().canUndo()) << "the drawing canvas records its own steps";
}

TEST_F(DrawingPanelHostTest, LeavingWithUnsavedStrokesSavesThemAndTheCanvasStaysASecond)
{
    modes.setOperateType(EditorModes::DrawingTool);
    host.showQVDrawViewWithSource(nullptr);
    const QPointer<app::QVDrawContendView> saving = drawingCanvas();
    // A stroke ends on the drawing the canvas edits.
    saving->setImageSource(EditorSourceMakers::drawing(0, 2));
    saving->drawViewDidDrawEnd(nullptr, {});
    editor.log.clear();

    QElapsedTimer sinceLeaving;
    sinceLeaving.start();
    host.removeQVDrawView();
    EXPECT_FALSE(saving->needSaveData()) << "saved at once";
    EXPECT_FALSE(panel());
    EXPECT_EQ(drawingCanvas(), saving.data());
    EXPECT_TRUE(saving->isVisible()) << "on screen while it saves";
    EXPECT_FALSE(editor.log.contains("showQVDrawView"));

    EXPECT_TRUE(waitDeleted(saving));
    // However late the test came back, the canvas went no sooner.
    EXPECT_GE(sinceLeaving.elapsed(), qint64(DrawingPanelHost::kSaveDelay * 1000) - 5) << "it stays its delay";
    EXPECT_FALSE(drawingCanvas());
    EXPECT_TRUE(editor.log.contains("showQVDrawView")) << "the current tool is set up afresh";
}

TEST_F(DrawingPanelHostTest, TheDelayedRemovalLeavesAnEditorThatIsGoneAlone)
{
    modes.setOperateType(EditorModes::DrawingTool);
    host.showQVDrawViewWithSource(nullptr);
    const QPointer<app::QVDrawContendView> saving = drawingCanvas();
    // A stroke ends on the drawing the canvas edits.
    saving->setImageSource(EditorSourceMakers::drawing(0, 2));
    saving->drawViewDidDrawEnd(nullptr, {});
    host.removeQVDrawView();
    editor.log.clear();
    owner.reset();

    waitForMainQueueDelay(DrawingPanelHost::kSaveDelay + 0.2);
    EXPECT_TRUE(saving) << "the step did not run";
    EXPECT_TRUE(editor.log.isEmpty());
}

TEST_F(DrawingPanelHostTest, TurningAreaSelectionOnHandsTheSketchesUnderThePlayHeadToTheCanvas)
{
    const auto selected = addShown(EditorSourceMakers::drawing(0, 4));
    const auto other = addShown(EditorSourceMakers::drawing(1, 4));
    const auto later = addShown(EditorSourceMakers::drawing(5, 2));
    const auto shape = addShown(EditorSourceMakers::shape(0, 4));
    for (const auto& source : {selected, other, later, shape})
        itemView(source)->setIsSelected(true);
    views.operatePlayToolView->setCurrentTime(2);
    host.showQVDrawViewWithSource(nullptr);
    const auto hidden = [this](const engine::QVSourcePtr& source) {
        return static_cast<engine::QVBaseAnnotationItemView*>(canvas.fetchSourceViewFromSource(source))
            ->isHidden();
    };

    struct Case
    {
        const char* name;
        bool on;
        engine::QVSourcePtr onRows;
        engine::QVSourcePtr edited;
        QList<engine::QVSourcePtr> handed;
    };
    const Case cases[] = {
        {"switched off", false, selected, nullptr, {}},
        {"nothing selected on the rows", true, nullptr, nullptr, {}},
        {"a shape selected", true, shape, nullptr, {}},
        {"the sketch the canvas edits", true, selected, selected, {}},
        {"another sketch selected", true, selected, nullptr, {selected, other}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drawingCanvas()->removeAllStickerViews();
        drawingCanvas()->setImageSource(c.edited);
        if (c.onRows)
            views.trackView->selectSourceWithoutRespond(c.onRows);
        else
            views.trackView->diselectAllViewsWithoutRespond();
        for (const auto& source : {selected, other, later, shape})
            canvas.fetchSourceViewFromSource(source)->setHidden(true);

        drawingCanvas()->areaSelChangehandle()(c.on);
        EXPECT_EQ(drawingCanvas()->stickerSources(), c.handed);
        EXPECT_EQ(hidden(shape), !c.on) << "every view shows once it is on";
        if (c.on) {
            EXPECT_FALSE(hidden(later)) << "a sketch away from the play head stays with the engine";
        }
        for (const auto& sketch : c.handed) {
            auto* view =
                static_cast<engine::QVBaseAnnotationItemView*>(canvas.fetchSourceViewFromSource(sketch));
            EXPECT_TRUE(view->isHidden());
            EXPECT_FALSE(view->isSelected());
            ASSERT_TRUE(view->contentView());
            EXPECT_TRUE(view->contentView()->isHidden());
        }
        if (!c.handed.isEmpty()) {
            EXPECT_EQ(drawingCanvas()->imageSource(), selected) << "the one selected on the rows is edited";
        }
    }
}

TEST_F(DrawingPanelHostTest, TheCanvasReportsKeepTheProjectTheRowsAndTheViewsInStep)
{
    const auto sketch = addShown(EditorSourceMakers::drawing(0, 2));
    engine::QVBaseAnnotationItemView* view = itemView(sketch);
    host.showQVDrawViewWithSource(sketch);

    panel()->operateHander()(panel(), 1);
    EXPECT_TRUE(view->isHidden()) << "a brush button hides the edited sketch's view";

    view->setSource(nullptr);
    view->setHidden(false);
    editor.log.clear();
    drawingCanvas()->refreshHandle()(sketch);
    EXPECT_EQ(view->source(), sketch);
    EXPECT_TRUE(view->isHidden());
    EXPECT_EQ(editor.log.count("updateOperateToolsStatus"), 1);

    editor.log.clear();
    drawingCanvas()->showSourceHandle()();
    EXPECT_FALSE(view->isHidden());
    EXPECT_TRUE(editor.log.contains("updatePreviewStatus"));

    project->setCurrentSource(sketch);
    canvas.log.clear();
    editor.log.clear();
    drawingCanvas()->cancelSelecthandle()();
    EXPECT_FALSE(project->currentSource());
    EXPECT_EQ(canvas.log, QStringList{"reload 1"});
    EXPECT_TRUE(editor.log.contains("updateOperateToolsStatus"));

    canvas.log.clear();
    drawingCanvas()->deleteHandle()(sketch);
    EXPECT_FALSE(project->annotations().contains(sketch));
    EXPECT_FALSE(onRows(sketch));
    EXPECT_EQ(canvas.log, QStringList{"reload 1"});
    EXPECT_FALSE(undo().canUndo()) << "no step from the editor";

    for (const auto& begin : {panel()->beginInputHandle(), drawingCanvas()->beginInputHandle()}) {
        modes.setIsPlaying(true);
        begin();
        EXPECT_FALSE(views.operatePlayToolView->isPlaying());
    }
}
