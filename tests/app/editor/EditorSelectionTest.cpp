#include "EditorLogicFixture.h"
#include "EditorSourceMakers.h"

#include "app/editor/EditorSelection.h"
#include "app/editor/SourceViewFetch.h"
#include "platform/ui/LayerView.h"

#include "support/LogLines.h"

#include <memory>

using namespace vdtest;
using app::EditorEditOperations;
using app::EditorModes;

namespace {

class EditorSelectionTest : public EditorLogicTest
{
protected:
    EditorSelectionTest() { views.trackView->setProject(project); }

    // A canvas view made for the source.
    platform::LayerView* madeView(const engine::QVSourcePtr& source)
    {
        made.push_back(std::make_unique<platform::LayerView>());
        canvas.itemViews.insert(source.get(), made.back().get());
        return made.back().get();
    }
    void addAll(std::initializer_list<engine::QVSourcePtr> sources)
    {
        for (const engine::QVSourcePtr& source : sources)
            EditorSourceMakers::add(project, source);
        views.trackView->setProject(project);
    }

    QObject owner;
    app::SourceViewFetch fetch{&owner, canvas};
    EditorModes modes{views, canvas, editor};
    EditorEditOperations operations{&owner, views, canvas, modes, editor};
    app::EditorSources sources{views, canvas, editor};
    app::EditorSelection selection{views, canvas, modes, operations, sources, fetch};
    std::vector<std::unique_ptr<platform::LayerView>> made;
};

} // namespace

TEST_F(EditorSelectionTest, TheTextToolRebuildsTheTextsUnderThePlayHeadAndMarksOnlyThePickedOne)
{
    const auto first = EditorSourceMakers::text(0, 4);
    const auto second = EditorSourceMakers::text(1, 4);
    const auto later = EditorSourceMakers::text(6, 1);
    addAll({first, second, later});
    for (const auto& text : {first, second, later})
        madeView(text);
    modes.setOperateType(EditorModes::TextTool);
    views.operatePlayToolView->setCurrentTime(2);
    views.inputTextView->createNewTextViewWithSource(later);

    selection.trackViewSelectTimeFinishWithSelectSource(first);
    EXPECT_EQ(views.inputTextView->textViewSources(), (QList<engine::QVSourcePtr>{first, second}));
    EXPECT_EQ(views.inputTextView->source(), first);
    EXPECT_TRUE(canvas.itemViews.value(first.get())->isHidden()) << "the text canvas draws it instead";
    EXPECT_TRUE(canvas.itemViews.value(second.get())->isHidden());
    EXPECT_FALSE(canvas.itemViews.value(later.get())->isHidden());

    selection.trackViewSelectTimeFinishWithSelectSource(nullptr);
    EXPECT_EQ(views.inputTextView->textViewSources().size(), 2);
    EXPECT_FALSE(views.inputTextView->source()) << "nothing marked";

    modes.setIsPlaying(true);
    views.inputTextView->removeAllAnitextView();
    selection.trackViewSelectTimeFinishWithSelectSource(second);
    EXPECT_TRUE(views.inputTextView->textViewSources().isEmpty()) << "nothing while playing";
}

TEST_F(EditorSelectionTest, TheShapeToolShowsItsShapesOnItsCanvasAndNeedsThatCanvas)
{
    const auto shape = EditorSourceMakers::shape(0, 4);
    const auto other = EditorSourceMakers::shape(0, 4);
    const auto drawing = EditorSourceMakers::drawing(0, 4);
    const auto empty = EditorSourceMakers::text(0, 4, QString());
    addAll({shape, other, drawing, empty});
    for (const auto& source : {shape, other, drawing})
        madeView(source);
    modes.setOperateType(EditorModes::ShapeTool);
    views.shapeAreaSelectView->hide();

    selection.trackViewSelectTimeFinishWithSelectSource(other);
    // The shape canvas takes its pick after the caller's work.
    waitForMainQueue();
    EXPECT_TRUE(views.shapeAreaSelectView->isVisibleTo(views.editPlayView));
    EXPECT_EQ(views.shapeAreaSelectView->stickerSources(), (QList<engine::QVSourcePtr>{shape, other}));
    EXPECT_EQ(views.shapeAreaSelectView->imageSource(), other);
    EXPECT_TRUE(canvas.itemViews.value(shape.get())->isHidden());
    EXPECT_FALSE(canvas.itemViews.value(drawing.get())->isHidden()) << "a drawing is not the shape tool's";
    EXPECT_FALSE(project->annotations().contains(empty)) << "the purge follows";

    delete views.shapeAreaSelectView.data();
    const auto second = EditorSourceMakers::text(0, 4, QString());
    addAll({second});
    selection.trackViewSelectTimeFinishWithSelectSource(nullptr);
    EXPECT_TRUE(project->annotations().contains(second)) << "without its canvas nothing settles, not even the purge";
}

TEST_F(EditorSelectionTest, TheDrawingToolTakesUpThePickedDrawingOrStartsAfresh)
{
    const auto drawing = EditorSourceMakers::drawing(0, 4);
    const auto other = EditorSourceMakers::drawing(1, 4);
    const auto shape = EditorSourceMakers::shape(0, 4);
    addAll({drawing, other, shape});
    for (const auto& source : {drawing, other, shape})
        madeView(source);
    modes.setOperateType(EditorModes::DrawingTool);
    views.operatePlayToolView->setCurrentTime(2);
    app::QVDrawContendView* canvasView = views.drawContendView;
    editor.viewsFrom = &canvas;

    struct Case
    {
        const char* name;
        engine::QVSourcePtr picked;
        engine::QVSourcePtr edited; // before
        bool reset;
        QList<engine::QVSourcePtr> stickers;
        engine::QVSourcePtr editedAfter;
    };
    const Case cases[] = {
        {"another drawing picked", drawing, other, true, {drawing, other}, drawing},
        {"the edited drawing picked", drawing, drawing, false, {drawing, other}, drawing},
        {"a shape picked", shape, drawing, true, {}, nullptr},
        {"nothing picked", nullptr, drawing, true, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        canvasView->removeAllStickerViews();
        canvasView->setImageSource(c.edited);
        views.drawEditView->setBrushDict({{QStringLiteral("brushType"), QStringLiteral("1")}});
        c.picked ? views.trackView->selectSourceWithoutRespond(c.picked)
                 : views.trackView->diselectAllViewsWithoutRespond();
        for (const auto& source : {drawing, other, shape})
            canvas.itemViews.value(source.get())->setHidden(true);

        selection.trackViewSelectTimeFinishWithSelectSource(nullptr);
        EXPECT_FALSE(canvas.itemViews.value(shape.get())->isHidden()) << "every overlay shows again first";
        EXPECT_EQ(views.drawEditView->drawBrushType() == app::DrawEditView::Pen, c.reset) << "back to the pen";
        EXPECT_EQ(canvasView->stickerSources(), c.stickers);
        EXPECT_EQ(canvasView->imageSource(), c.editedAfter);
    }
}

TEST_F(EditorSelectionTest, EmptyTextsGoOnceNothingIsSelected)
{
    const auto empty = EditorSourceMakers::text(5, 1, QString());
    const auto written = EditorSourceMakers::text(5, 1);
    addAll({empty, written});

    views.trackView->selectSourceWithoutRespond(written);
    selection.trackViewSelectTimeFinishWithSelectSource(nullptr);
    EXPECT_TRUE(project->annotations().contains(empty)) << "a clip is selected";
    EXPECT_TRUE(canvas.log.isEmpty());

    views.trackView->diselectAllViewsWithoutRespond();
    selection.trackViewSelectTimeFinishWithSelectSource(nullptr);
    EXPECT_FALSE(project->annotations().contains(empty));
    EXPECT_EQ(views.trackView->rowOfSource(empty), -1);
    EXPECT_TRUE(project->annotations().contains(written));
    EXPECT_EQ(canvas.log, QStringList{"reload 1"});

    canvas.log.clear();
    selection.trackViewSelectTimeFinishWithSelectSource(nullptr);
    EXPECT_TRUE(canvas.log.isEmpty()) << "no reload when nothing went";
}

TEST_F(EditorSelectionTest, DeleteAndSplitFollowTheSelectionAndTheLastVideoOrSoundStays)
{
    const auto text = EditorSourceMakers::text(0, 2);
    const auto shape = EditorSourceMakers::shape(0, 2);
    const auto drawing = EditorSourceMakers::drawing(0, 2);
    const auto picture = EditorSourceMakers::image(engine::QVSource::ClipSubType, QString(), 0, 2);
    addAll({text, shape, drawing});
    ASSERT_TRUE(project->addSource(picture, 10, 0, engine::QVProject::QVSourceHandleTypeNone));
    views.trackView->setProject(project);
    struct Case
    {
        const char* name;
        engine::QVSourcePtr selected;
        double time;
        bool playing;
        int enableType;
    };
    const int split = EditorEditOperations::SplitOperation;
    const int remove = EditorEditOperations::DeleteOperation;
    const Case cases[] = {
        {"nothing selected, at an edge", nullptr, 0, false, 0},
        {"nothing selected, inside the clip", nullptr, 5, false, split},
        {"the only video", clip, 0, false, 0},
        {"the only video, inside", clip, 5, false, split},
        {"a text", text, 0, false, remove},
        {"a shape", shape, 5, false, remove},
        {"a drawing", drawing, 5, false, remove},
        {"a picture clip", picture, 11, false, split | remove},
        {"playing", picture, 11, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        modes.setIsPlaying(c.playing);
        views.timeLineView->setCurrentTime(c.time);
        c.selected ? views.trackView->selectSourceWithoutRespond(c.selected)
                   : views.trackView->diselectAllViewsWithoutRespond();
        selection.updateOperateToolsStatus();
        EXPECT_EQ(views.operateEditToolView->enableType(), c.enableType);
        EXPECT_TRUE(views.operatePlayToolView->zoomBtnEnable()) << "the project has a video";
    }

    modes.setIsPlaying(false);
    const auto music = EditorSourceMakers::music(0, 5);
    addAll({music});
    for (const auto& source : {clip, music}) {
        views.trackView->selectSourceWithoutRespond(source);
        EXPECT_TRUE(operations.getIsCanDeleteSource()) << "one of a video and a sound may go";
    }
    ASSERT_TRUE(project->removeSource(clip, engine::QVProject::QVSourceHandleTypeNone));
    views.trackView->setProject(project);
    views.trackView->selectSourceWithoutRespond(music);
    EXPECT_FALSE(operations.getIsCanDeleteSource()) << "the last sound stays";
    selection.isContantVideoSource();
    EXPECT_FALSE(views.operatePlayToolView->zoomBtnEnable()) << "no video left to zoom";
}

TEST_F(EditorSelectionTest, TheRulerPreviewsUnderThePointerOnlyForTheMainClipsWhileIdle)
{
    const auto text = EditorSourceMakers::text(0, 2);
    const auto picture = EditorSourceMakers::image(engine::QVSource::ClipSubType, QString(), 0, 2);
    addAll({text});
    ASSERT_TRUE(project->addSource(picture, 10, 0, engine::QVProject::QVSourceHandleTypeNone));
    views.trackView->setProject(project);
    struct Case
    {
        const char* name;
        engine::QVSourcePtr selected;
        bool playing;
        bool exporting;
        bool canPreview;
    } cases[] = {
        {"nothing selected", nullptr, false, false, true},
        {"a video", clip, false, false, true},
        {"a picture clip", picture, false, false, true},
        {"a text", text, false, false, false},
        {"playing", nullptr, true, false, false},
        {"exporting", clip, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        modes.setIsPlaying(c.playing);
        modes.setIsExporting(c.exporting);
        c.selected ? views.trackView->selectSourceWithoutRespond(c.selected)
                   : views.trackView->diselectAllViewsWithoutRespond();
        selection.updatePreviewStatus();
        EXPECT_EQ(views.timeLineView->canPreview(), c.canPreview);
    }
}

TEST_F(EditorSelectionTest, ASourcesCanvasViewIsHandedOverOnceMadeAndWaitedForAtMostFiveSecondsButNeverForASound)
{
    const auto text = EditorSourceMakers::text(0, 2);
    QList<platform::LayerView*> delivered;
    const auto record = [&delivered](platform::LayerView* view) { delivered << view; };

    platform::LayerView* shown = madeView(text);
    fetch.fetchSource(text, record);
    EXPECT_EQ(delivered, QList<platform::LayerView*>{shown}) << "at once when it exists";

    delivered.clear();
    canvas.itemViews.clear();
    fetch.fetchSource(text, record);
    waitForMainQueueDelay(0.25);
    EXPECT_TRUE(delivered.isEmpty());
    platform::LayerView* late = madeView(text);
    ASSERT_TRUE(waitUntil([&] { return !delivered.isEmpty(); }));
    spin(300);
    EXPECT_EQ(delivered, QList<platform::LayerView*>{late}) << "once, as soon as the canvas made it";

    delivered.clear();
    const auto unseen = EditorSourceMakers::text(0, 2);
    {
        LogLines log;
        fetch.fetchSource(unseen, record);
        // A sound never has a view: nothing is waited for or logged.
        fetch.fetchSource(EditorSourceMakers::music(0, 2), record);
        ASSERT_TRUE(waitUntil([&] { return !log.containing("gave up waiting").isEmpty(); }, 8000));
        spin(300);
        EXPECT_EQ(log.containing("gave up waiting").size(), 1) << "for the text alone";
        madeView(unseen);
        spin(300);
    }
    EXPECT_TRUE(delivered.isEmpty()) << "no retries after giving up";

    auto gone = std::make_unique<QObject>();
    app::SourceViewFetch editorsFetch(gone.get(), canvas);
    const auto orphan = EditorSourceMakers::text(0, 2);
    editorsFetch.fetchSource(orphan, record);
    gone.reset();
    madeView(orphan);
    spin(300);
    EXPECT_TRUE(delivered.isEmpty()) << "the retries stop with the editor";
}
