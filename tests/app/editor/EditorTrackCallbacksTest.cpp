#include "EditorTimelineLogicFixture.h"

#include "app/editor/EditorSourceKinds.h"
#include "app/editor/timeline/SourceView.h"
#include "app/ui/PopMenuWindow.h"
#include "engine/model/QVImageSource.h"

using namespace vdtest;
using app::EditorModes;
using app::EditorTrackCallbacks;
using app::SourceView;
using app::TracksView;

namespace {

class EditorTrackCallbacksTest : public EditorTimelineLogicTest
{
protected:
    EditorTrackCallbacksTest() { clipView = viewOf(clip); }

    SourceView* viewOf(const engine::QVSourcePtr& source) const
    {
        for (SourceView* view : views.trackView->findChildren<SourceView*>()) {
            if (view->source() == source)
                return view;
        }
        return nullptr;
    }
    // Selects as the track area does: the view first, then the report.
    void select(const engine::QVSourcePtr& source, double time = TracksView::kPlainSelection)
    {
        views.trackView->selectSourceWithoutRespond(source);
        callbacks.trackSelected(source ? viewOf(source) : nullptr, time);
    }
    engine::QVSourcePtr overlayOfKind(int kind)
    {
        engine::QVSourcePtr source;
        if (kind == SourceView::TextKind) {
            source = std::make_shared<engine::QVTextSource>();
        } else if (kind == SourceView::MusicKind) {
            source = std::make_shared<engine::QVAudioSource>();
            source->setSubType(engine::QVSource::MusicSubType);
        } else {
            source = engine::QVImageSource::create();
            source->setSubType(kind == SourceView::StickerKind ? engine::QVSource::StickerSubType
                                                               : engine::QVSource::DrawingSubType);
            if (kind == SourceView::ShapeKind)
                source->parameter()->setCustomParameter(
                    QVariantMap{{app::EditorSourceKinds::kImageCustomTypeKey, app::EditorSourceKinds::kImageShapeType}});
        }
        addOverlay(source, 1, 2);
        EXPECT_EQ(SourceView::sourceTypeWithSource(source), kind);
        return source;
    }

    EditorTrackCallbacks callbacks{&window, views, canvas, modes, fit, host};
    SourceView* clipView = nullptr;
};

} // namespace

TEST_F(EditorTrackCallbacksTest, AClickOnAnEmptyPlaceMovesThePlayHeadButNeverPastTheEnd)
{
    const struct
    {
        double clicked;
        double playHead;
    } cases[] = {{3, 3}, {25, 10}, {0, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clicked);
        views.timeLineView->setCurrentTime(6);
        views.trackView->setCurrentTime(6);
        views.operatePlayToolView->setCurrentTime(6);
        clearLogs();
        callbacks.trackSelected(nullptr, c.clicked);
        EXPECT_DOUBLE_EQ(views.timeLineView->currentTime(), c.playHead);
        EXPECT_DOUBLE_EQ(views.trackView->currentTime(), c.playHead);
        EXPECT_DOUBLE_EQ(views.operatePlayToolView->currentTime(), c.playHead);
        if (c.clicked > 0) {
            EXPECT_TRUE(views.timeLineView->outDrag());
            EXPECT_TRUE(canvas.log.contains(QStringLiteral("seek %1 accurate").arg(c.playHead, 0, 'f', 3)));
            EXPECT_TRUE(host.log.contains(QStringLiteral("diselect %1").arg(c.playHead, 0, 'f', 3)));
        } else {
            EXPECT_FALSE(canvas.log.join(' ').contains("seek")) << "time 0 moves nothing";
        }
        waitForMainQueueDelay(app::EditorScrubbing::kOutDragDelay);
        EXPECT_FALSE(views.timeLineView->outDrag());
    }
}

TEST_F(EditorTrackCallbacksTest, PickingAClipPausesAndPickingARowKeepsPlaying)
{
    const struct
    {
        const char* name;
        engine::QVSourcePtr selected;
        double time;
        bool keepsPlaying;
    } cases[] = {
        {"a whole row", nullptr, TracksView::kRowSelection, true},
        {"nothing", nullptr, TracksView::kPlainSelection, true},
        {"a clip", clip, TracksView::kPlainSelection, false},
        {"an empty place", nullptr, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        modes.setIsPlaying(true);
        canvas.log.clear();
        select(c.selected, c.time);
        EXPECT_EQ(modes.isPlaying(), c.keepsPlaying);
        EXPECT_EQ(canvas.log.contains("pause"), !c.keepsPlaying);
    }
}

TEST_F(EditorTrackCallbacksTest, AnOverlayClipOpensItsOwnToolOrKeepsTheOpenOne)
{
    const struct
    {
        int kind;
        int toolAfter;
    } cases[] = {
        {SourceView::TextKind, EditorModes::TextTool},   {SourceView::DrawingKind, EditorModes::DrawingTool},
        {SourceView::MusicKind, EditorModes::ShapeTool}, {SourceView::StickerKind, EditorModes::ShapeTool},
        {SourceView::ShapeKind, EditorModes::ShapeTool},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const engine::QVSourcePtr source = overlayOfKind(c.kind);
        modes.setOperateType(EditorModes::ShapeTool);
        host.log.clear();
        select(source);
        EXPECT_EQ(host.selected, source);
        EXPECT_EQ(modes.operateType(), EditorModes::ShapeTool) << "not at once";
        waitForMainQueueDelay(0);
        EXPECT_EQ(modes.operateType(), c.toolAfter);
        EXPECT_EQ(host.log.last(), "trackViewSelectTimeFinish");
        // A switch of tool leaves the timeline without a selection.
        EXPECT_EQ(views.trackView->selectedSourceView() == nullptr, c.toolAfter != EditorModes::ShapeTool);
    }
}

TEST_F(EditorTrackCallbacksTest, WithoutAToolAnOverlayClipIsMarkedOnTheCanvasAlone)
{
    const engine::QVSourcePtr first = overlayOfKind(SourceView::TextKind);
    const engine::QVSourcePtr second = overlayOfKind(SourceView::StickerKind);
    engine::QVBaseAnnotationItemView* firstView = giveView(first);
    engine::QVBaseAnnotationItemView* secondView = giveView(second);
    modes.setOperateType(EditorModes::NoTool);
    firstView->setIsSelected(true);
    host.log.clear();
    select(second);
    EXPECT_FALSE(firstView->isSelected());
    EXPECT_TRUE(secondView->isSelected());
    waitForMainQueueDelay(EditorTrackCallbacks::kSelectionSettleDelay);
    EXPECT_EQ(modes.operateType(), EditorModes::NoTool);
    EXPECT_FALSE(host.log.contains("trackViewSelectTimeFinish"));
}

TEST_F(EditorTrackCallbacksTest, AVideoClipOrNoneSettlesTheCurrentToolAFifthOfASecondLater)
{
    modes.setOperateType(EditorModes::TextTool);
    views.operatePlayToolView->setSpeedClickEnable(true);
    for (const engine::QVSourcePtr& selected : {clip, engine::QVSourcePtr()}) {
        SCOPED_TRACE(selected ? "the clip" : "none");
        host.log.clear();
        select(selected);
        EXPECT_EQ(host.selected, selected);
        EXPECT_FALSE(host.log.contains("showTextEditView"));
        eventually([&] {
            EXPECT_EQ(host.log.filter("showTextEditView").size(), 1) << "the text tool entered again";
            EXPECT_EQ(host.log.last(), "trackViewSelectTimeFinish");
        });
    }
    EXPECT_FALSE(views.operatePlayToolView->speedClickEnable());
}

TEST_F(EditorTrackCallbacksTest, ADraggedClipShowsTheFrameInsideTheEdgeItMovesAtMostSixTimesASecond)
{
    // The clip 2-6 s, drawn at 100 points a second.
    clip->setStartTime(2);
    clip->setDuration(4);
    clipView->setPixPerSeconds(100);
    const struct
    {
        int controlType;
        float showStartTime;
        double seek;
    } cases[] = {
        {SourceView::LeftEdge, 0, 2.01},
        {SourceView::RightEdge, 0, 5.99},
        {SourceView::Middle, 7, 7.01},
        // Dragged before the project's start the clip shows its first frame.
        {SourceView::Middle, -0.5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.controlType);
        clipView->setControlType(c.controlType);
        clipView->setShowStartTime(c.showStartTime);
        clipView->setControlPoint(QPointF(50, 10));
        canvas.time = -1;
        now += 1;
        modes.setIsPlaying(true);
        clearLogs();
        callbacks.clipDragged(clipView, TracksView::DragBegan);
        EXPECT_FALSE(modes.isPlaying());
        EXPECT_TRUE(views.trackView->operateType() & TracksView::ClipDrag);
        EXPECT_FALSE(views.timeLineView->canPreview());
        EXPECT_NEAR(canvas.time, c.seek, 1e-5);
        now += 0.1;
        callbacks.clipDragged(clipView, TracksView::Dragged);
        now += 0.1;
        callbacks.clipDragged(clipView, TracksView::Dragged);
        callbacks.clipDragged(clipView, TracksView::DragEnded);
        EXPECT_EQ(canvas.log.filter("seek ").size(), 2) << "the first, and one 1/6 s later";
        EXPECT_FALSE(views.trackView->operateType() & TracksView::ClipDrag);
        EXPECT_EQ(canvas.log.last(2), QStringList({"refreshTracks", "stopSeek"}));
        EXPECT_EQ(host.log.filter("diselect").size(), 1) << "at the end";
        views.timeLineView->setCanPreview(true);
    }
}

TEST_F(EditorTrackCallbacksTest, InsertedMediaLengthenTheBarsAndTheBoard)
{
    const auto more = videoSource("more.mp4");
    more->setDuration(5);
    ASSERT_TRUE(project->addSource(more, 10, 0, engine::QVProject::QVSourceHandleTypeNone));
    views.timeLineView->setCurrentTime(4);
    canvas.log.clear();
    callbacks.mediaInserted();
    EXPECT_DOUBLE_EQ(views.timeLineView->duration(), 15);
    EXPECT_DOUBLE_EQ(views.operatePlayToolView->duration(), 15);
    EXPECT_FLOAT_EQ(views.playBoardView->duration(), 15);
    EXPECT_EQ(canvas.log, QStringList({"refreshTracks", "willSeek", "seek 4.000 accurate"}));
}

TEST_F(EditorTrackCallbacksTest, ARowsChangeRestartsRunningPlaybackOnly)
{
    int popUpsClosed = 0;
    platform::ObserverToken closing = platform::NotificationCenter::defaultCenter().addObserverForName(
        app::kHiddenBasePopViewNoti, nullptr, [&](const platform::Notification&) { ++popUpsClosed; });
    const struct
    {
        bool flag;
        bool playing;
        bool restarts;
    } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.flag).arg(c.playing).toStdString());
        modes.setIsPlaying(c.playing);
        views.trackView->selectSourceWithoutRespond(clip);
        popUpsClosed = 0;
        canvas.log.clear();
        callbacks.startPlay(c.flag);
        EXPECT_EQ(popUpsClosed, c.restarts ? 1 : 0);
        EXPECT_EQ(views.trackView->selectedSourceView() == nullptr, c.restarts);
        EXPECT_TRUE(canvas.log.isEmpty()) << "the canvas plays 0.1 s later";
        if (c.restarts)
            EXPECT_TRUE(waitUntil([&] { return canvas.log.contains("play"); })) << "the canvas plays";
        waitForMainQueueDelay(EditorTrackCallbacks::kCanvasPlayDelay);
        EXPECT_EQ(canvas.log.contains("play"), c.restarts);
        EXPECT_EQ(modes.isPlaying(), c.playing);
    }
    modes.setIsPlaying(true);
    callbacks.trackOperation(false);
    EXPECT_TRUE(modes.isPlaying());
    callbacks.trackOperation(true);
    EXPECT_FALSE(modes.isPlaying());
}
