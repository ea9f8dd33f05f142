#include "EditorLogicFixture.h"
#include "EditorSourceMakers.h"

#include "app/base/SnapwellModel.h"
#include "app/editor/EditorCanvasCallbacks.h"

#include <QElapsedTimer>

#include <memory>

using namespace vdtest;
using app::EditorCanvasCallbacks;
using app::EditorModes;

namespace {

class EditorCanvasCallbacksTest : public EditorItemsTest
{
protected:
    void enterTool(int tool)
    {
        modes.setOperateType(tool);
        editor.log.clear();
    }

    std::unique_ptr<QObject> owner = std::make_unique<QObject>();
    EditorModes modes{views, canvas, editor};
    EditorCanvasCallbacks callbacks{owner.get(), views, canvas, modes, editor};
};

} // namespace

TEST_F(EditorCanvasCallbacksTest, PlayTicksMoveTheBarsOrTheBoardAndTheEndRewinds)
{
    callbacks.playAtTime(1.25);
    EXPECT_DOUBLE_EQ(views.operatePlayToolView->currentTime(), 1.25);
    EXPECT_DOUBLE_EQ(views.timeLineView->currentTime(), 1.25);
    EXPECT_DOUBLE_EQ(views.trackView->currentTime(), 1.25);

    modes.setIsPreview(true);
    callbacks.playAtTime(2.5);
    EXPECT_FLOAT_EQ(views.playBoardView->currentTime(), 2.5f);
    EXPECT_DOUBLE_EQ(views.timeLineView->currentTime(), 1.25) << "the board alone follows a preview";

    modes.setIsPlaying(true);
    canvas.time = 10.02;
    canvas.log.clear();
    QElapsedTimer sinceEnd;
    sinceEnd.start();
    callbacks.playFinished();
    EXPECT_FALSE(modes.isPlaying());
    EXPECT_FALSE(views.playBoardView->isPlaying());
    EXPECT_FALSE(views.operatePlayToolView->isPlaying());
    EXPECT_FLOAT_EQ(views.playBoardView->currentTime(), 0);
    EXPECT_DOUBLE_EQ(views.operatePlayToolView->currentTime(), 0);
    EXPECT_DOUBLE_EQ(views.trackView->currentTime(), 0);
    EXPECT_DOUBLE_EQ(views.timeLineView->currentTime(), 0);
    EXPECT_FLOAT_EQ(views.timeLineView->trackOffset(), 0);
    eventually([&] { EXPECT_EQ(canvas.log, (QStringList{"willSeek", "seek 0.000 accurate"})); });
    // However late the test came back, the canvas went back no sooner.
    EXPECT_GE(sinceEnd.elapsed(), qint64(EditorCanvasCallbacks::kRewindDelay * 1000) - 5) << "the canvas waits";
}

TEST_F(EditorCanvasCallbacksTest, DelayedStepsDoNothingOnceTheEditorIsGone)
{
    const auto text = EditorSourceMakers::text(0, 2);
    EditorSourceMakers::add(project, text);
    enterTool(EditorModes::TextTool);
    views.topToolsView->setOperateType(EditorModes::TextTool);
    canvas.time = 10;
    callbacks.playFinished();
    callbacks.doubleTapSourceView(itemView(text));
    waitForMainQueue();
    EXPECT_EQ(views.inputTextView->source(), text) << "the double click's own step ran";
    owner.reset();
    waitForMainQueueDelay(EditorCanvasCallbacks::kRewindDelay + 0.05);
    EXPECT_FALSE(canvas.log.contains("seek 0.000 accurate"));
    EXPECT_FALSE(views.inputTextView->isEditing());
}

TEST_F(EditorCanvasCallbacksTest, APickOnTheCanvasReachesTheToolOfItsKindAndTheRows)
{
    const auto text = EditorSourceMakers::text(0, 2);
    const auto shape = EditorSourceMakers::shape(0, 2);
    const auto drawing = EditorSourceMakers::drawing(0, 2);
    for (const auto& source : {text, shape, drawing})
        EditorSourceMakers::add(project, source);
    views.trackView->setProject(project);
    shape->parameter()->setCustomParameter(QVariantMap{
        {app::EditorSourceKinds::kImageCustomTypeKey, app::EditorSourceKinds::kImageShapeType},
        {QStringLiteral("typeIndex"), 2}});
    struct Case
    {
        const char* name;
        int tool;
        engine::QVSourcePtr source;
        engine::QVSourcePtr textCanvas;
        engine::QVSourcePtr shapeCanvas;
        engine::QVSourcePtr drawingCanvas;
        bool viewHidden;
        int callbacks;
    };
    const Case cases[] = {
        {"the video clears the rows' selection first", EditorModes::TextTool, clip, nullptr, nullptr, nullptr, false, 1},
        {"a text in the text tool", EditorModes::TextTool, text, text, nullptr, nullptr, false, 0},
        {"a text in another tool", EditorModes::ShapeTool, text, nullptr, nullptr, nullptr, false, 0},
        {"a shape in the shape tool", EditorModes::ShapeTool, shape, nullptr, shape, nullptr, true, 0},
        {"a shape in the drawing tool", EditorModes::DrawingTool, shape, nullptr, nullptr, nullptr, false, 0},
        {"a drawing in the drawing tool", EditorModes::DrawingTool, drawing, nullptr, nullptr, drawing, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        enterTool(c.tool);
        views.inputTextView->cancelSelectAllSources();
        views.inputTextView->setIsOnlySelectText(false);
        views.shapeAreaSelectView->deSelectAllSources();
        views.drawContendView->cancelSelectAllSource();
        views.shapeEditView->setSourceDict({});
        views.trackView->selectSourceWithoutRespond(text);
        selections.clear();
        engine::QVBaseAnnotationItemView* view = itemView(c.source);

        callbacks.selectedSource(c.source, view);
        // The shape canvas takes its pick after the caller's work.
        waitForMainQueue();
        EXPECT_EQ(views.inputTextView->source(), c.textCanvas);
        EXPECT_EQ(views.inputTextView->isOnlySelectText(), bool(c.textCanvas));
        EXPECT_EQ(views.shapeAreaSelectView->imageSource(), c.shapeCanvas);
        EXPECT_EQ(views.drawContendView->imageSource(), c.drawingCanvas);
        EXPECT_EQ(view->isHidden(), c.viewHidden);
        EXPECT_EQ(views.shapeEditView->sourceDict().value(QStringLiteral("typeIndex")).toInt(), c.shapeCanvas ? 2 : 0);
        EXPECT_EQ(selections.size(), c.callbacks);
        ASSERT_TRUE(views.trackView->selectedSourceView());
        EXPECT_EQ(views.trackView->selectedSourceView()->source(), c.source) << "picked on the rows too, quietly";
        EXPECT_EQ(editor.log, (QStringList{"updateOperateToolsStatus", "updatePreviewStatus"}));
    }
}

TEST_F(EditorCanvasCallbacksTest, ADoubleClickOpensTheToolOfItsKind)
{
    const auto text = EditorSourceMakers::text(0, 2);
    const auto shape = EditorSourceMakers::shape(0, 2);
    const auto drawing = EditorSourceMakers::drawing(0, 2);
    const auto sticker = EditorSourceMakers::image(engine::QVSource::StickerSubType, QString(), 0, 2);
    for (const auto& source : {text, shape, drawing, sticker})
        EditorSourceMakers::add(project, source);
    views.trackView->setProject(project);
    struct Case
    {
        const char* name;
        int tool;
        engine::QVSourcePtr source;
        int toolAfter;
        bool viewHidden;
        QStringList calls;
        bool typing;
    };
    const QStringList modeChange = {"removeTextEditInfoView", "removeShapeEditView", "removeMusicListView",
                                    "removeQVDrawView", "showAllAnnotItemViews", "deSelectAllAnnotItemViews"};
    const Case cases[] = {
        {"a shape in the text tool", EditorModes::TextTool, shape, EditorModes::ShapeTool, true,
         modeChange + QStringList{"showShapeEditView", "trackViewSelectTimeFinish", "updateEditView",
                                  "updatePreviewStatus", "trackViewSelectTimeFinish"},
         false},
        {"a shape in the shape tool", EditorModes::ShapeTool, shape, EditorModes::ShapeTool, true, {}, false},
        {"a drawing", EditorModes::DrawingTool, drawing, EditorModes::DrawingTool, true,
         {"showQVDrawView", "trackViewSelectTimeFinish", "updateEditView", "updatePreviewStatus"}, false},
        {"a text in the shape tool", EditorModes::ShapeTool, text, EditorModes::TextTool, false,
         modeChange + QStringList{"showTextEditView", "trackViewSelectTimeFinish", "updateEditView",
                                  "updatePreviewStatus"},
         true},
        {"a text in the text tool", EditorModes::TextTool, text, EditorModes::TextTool, false, {}, true},
        {"a sticker", EditorModes::TextTool, sticker, EditorModes::TextTool, false, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        enterTool(c.tool);
        views.topToolsView->setOperateType(c.tool);
        views.inputTextView->cancelSelectAllSources();
        views.inputTextView->finishEdit();
        views.shapeAreaSelectView->deSelectAllSources();
        views.drawContendView->cancelSelectAllSource();
        views.trackView->diselectAllViewsWithoutRespond();
        engine::QVBaseAnnotationItemView* view = itemView(c.source);

        callbacks.doubleTapSourceView(view);
        EXPECT_FALSE(view->isHidden()) << "the work waits for the main queue";
        waitForMainQueue();
        // The shape canvas's own pick queues behind it.
        waitForMainQueue();
        EXPECT_EQ(modes.operateType(), c.toolAfter);
        EXPECT_EQ(views.topToolsView->operateType(), c.toolAfter);
        EXPECT_EQ(view->isHidden(), c.viewHidden);
        EXPECT_EQ(editor.log, c.calls);
        const bool isText = c.source == text;
        EXPECT_EQ(views.inputTextView->source(), isText ? c.source : nullptr);
        EXPECT_EQ(views.shapeAreaSelectView->imageSource(), c.source == shape && c.tool == c.toolAfter ? shape : nullptr);
        EXPECT_EQ(views.drawContendView->imageSource(), c.source == drawing ? drawing : nullptr);
        const app::SourceView* selected = views.trackView->selectedSourceView();
        EXPECT_EQ(selected && selected->source() == drawing, c.source == drawing);
        EXPECT_FALSE(views.inputTextView->isEditing());
        if (c.typing)
            EXPECT_TRUE(waitUntil([&] { return views.inputTextView->isEditing(); }))
                << "opened for typing 0.15 s later";
        waitForMainQueueDelay(EditorCanvasCallbacks::kTypingDelay);
        EXPECT_EQ(views.inputTextView->isEditing(), c.typing);
    }
}

TEST_F(EditorCanvasCallbacksTest, AnOpenColourPanelFollowsATextDoubleClickedInTheTextTool)
{
    const auto text = EditorSourceMakers::text(0, 2);
    EditorSourceMakers::add(project, text);
    enterTool(EditorModes::TextTool);
    views.topToolsView->setOperateType(EditorModes::TextTool);
    auto* button = new QPushButton(views.textEditInfoView);
    views.textEditInfoView->changeColorPanelColor(button);
    app::SnapwellModel::shareModel().setColorPanelEnabled(true);
    callbacks.doubleTapSourceView(itemView(text));
    waitForMainQueue();
    app::SnapwellModel::shareModel().setColorPanelEnabled(false);
    EXPECT_NE(views.textEditInfoView->colorPanelButton(), button);
    EXPECT_EQ(views.textEditInfoView->colorPanelButton(), views.textEditInfoView->textColorBtn());
}

TEST_F(EditorCanvasCallbacksTest, MovesOnTheCanvasGoToTheOverlayThatOwnsTheItem)
{
    const auto shape = EditorSourceMakers::shape(0, 2);
    const auto text = EditorSourceMakers::text(0, 2);
    engine::QVBaseAnnotationItemView* shapeView = itemView(shape);
    struct Case
    {
        const char* name;
        int tool;
        bool deselected;
    } cases[] = {
        {"shape tool", EditorModes::ShapeTool, true},
        {"drawing tool", EditorModes::DrawingTool, true},
        {"text tool", EditorModes::TextTool, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        views.topToolsView->setOperateType(c.tool);
        shapeView->setIsSelected(true);
        shapeView->contentView()->setHidden(false);
        callbacks.didBeginChangeKeyFrameParameterWithSource(shape);
        EXPECT_EQ(shapeView->isSelected(), !c.deselected);
        EXPECT_EQ(shapeView->contentView()->isHidden(), c.deselected);
    }

    views.inputTextView->selectSource(text);
    views.inputTextView->clickKeyboardWithType(app::InputTextView::EditKey);
    callbacks.didEndKeyFrameParameterWithSource(shape);
    EXPECT_TRUE(views.inputTextView->isEditing()) << "a shape's move is the shape canvas's";
    callbacks.didEndKeyFrameParameterWithSource(text);
    EXPECT_FALSE(views.inputTextView->isEditing()) << "typing ends with the text's move";

    canvas.widget->setGeometry(-100, -50, 960, 540);
    for (QWidget* overlay : {static_cast<QWidget*>(views.inputTextView), static_cast<QWidget*>(views.shapeAreaSelectView),
                             static_cast<QWidget*>(views.drawContendView)})
        overlay->setGeometry(0, 0, 10, 10);
    enterTool(EditorModes::ShapeTool);
    callbacks.movingEditView();
    EXPECT_EQ(views.shapeAreaSelectView->geometry(), QRect(-100, -50, 960, 540));
    EXPECT_EQ(views.inputTextView->geometry(), QRect(0, 0, 10, 10)) << "only the active tool's overlay";
    enterTool(EditorModes::MusicTool);
    canvas.widget->move(0, 0);
    callbacks.movingEditView();
    EXPECT_EQ(views.shapeAreaSelectView->geometry(), QRect(-100, -50, 960, 540));
}
