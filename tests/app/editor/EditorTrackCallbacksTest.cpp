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
        const bool edge = c.controlType != SourceView::Middle;
        clipView->setControlType(c.controlType);
        clipView->setShowStartTime(c.showStartTime);
        clipView->setControlPoint(QPointF(50, 10));
        views.timeLineView->updateCurrentTime(1);
        views.operatePlayToolView->setCurrentTime(1);
        views.trackView->setCurrentTime(1);
        canvas.time = -1;
        now += 1;
        modes.setIsPlaying(true);
        clearLogs();
        callbacks.clipDragged(clipView, TracksView::DragBegan);
        EXPECT_FALSE(modes.isPlaying());
        EXPECT_TRUE(views.trackView->operateType() & TracksView::ClipDrag);
        EXPECT_FALSE(views.timeLineView->canPreview());
        EXPECT_NEAR(canvas.time, c.seek, 1e-5);
        // The play head goes along with an edge only.
        const double playHead = edge ? c.seek : 1;
        EXPECT_NEAR(views.timeLineView->currentTime(), playHead, 1e-5);
        EXPECT_NEAR(views.operatePlayToolView->currentTime(), playHead, 1e-5);
        EXPECT_NEAR(views.trackView->currentTime(), playHead, 1e-5);
        now += 0.1;
        callbacks.clipDragged(clipView, TracksView::Dragged);
        now += 0.1;
        callbacks.clipDragged(clipView, TracksView::Dragged);
        EXPECT_EQ(canvas.log.filter("seek ").size(), 2) << "the first, and one 1/6 s later";
        callbacks.clipDragged(clipView, TracksView::DragEnded);
        // A trim ends on the exact frame inside its edge, once the canvas
        // took the clips where they are.
        EXPECT_EQ(canvas.log.filter("seek ").size(), edge ? 3 : 2);
        const QStringList ending{"refreshTracks", "willSeek",
                                 QStringLiteral("seek %1 accurate").arg(c.seek, 0, 'f', 3), "stopSeek"};
        if (edge)
            EXPECT_EQ(canvas.log.last(4), ending);
        else
            EXPECT_EQ(canvas.log.last(2), QStringList({"refreshTracks", "stopSeek"}));
        EXPECT_FALSE(views.trackView->operateType() & TracksView::ClipDrag);
        EXPECT_EQ(host.log.filter("diselect").size(), 1) << "at the end";
        views.timeLineView->setCanPreview(true);
    }
}

TEST_F(EditorTrackCallbacksTest, AClipHeldStillAfterAStepTooSoonShowsItsLastPlaceOnceTheIntervalIsOver)
{
    clip->setStartTime(2);
    clip->setDuration(4);
    clipView->setControlType(SourceView::LeftEdge);
    now += 1;
    callbacks.clipDragged(clipView, TracksView::DragBegan);
    clearLogs();
    // The row moved the edge, too soon after the last seek to show it.
    clip->setStartTime(3);
    clip->setDuration(3);
    now += 0.05;
    callbacks.clipDragged(clipView, TracksView::Dragged);
    EXPECT_TRUE(canvas.log.filter("seek ").isEmpty());
    EXPECT_NEAR(views.timeLineView->currentTime(), 2.01, 1e-5);
    ASSERT_TRUE(waitUntil([&] { return !canvas.log.filter("seek ").isEmpty(); }));
    EXPECT_EQ(canvas.log.filter("seek ").first(), "seek 3.010") << "not the place the clip left";
    EXPECT_NEAR(views.timeLineView->currentTime(), 3.01, 1e-5);
    callbacks.clipDragged(clipView, TracksView::DragEnded);
    EXPECT_FALSE(views.trackView->operateType() & TracksView::ClipDrag);
}

TEST_F(EditorTrackCallbacksTest, TheRulerKeepsItsScaleWhileAClipIsHeldAndFitsTheProjectOnceLetGo)
{
    // The 10 s clip fills the ruler; its tail trimmed to 4 s shortens the
    // project, and a body dragged past the end lengthens it. The play tool
    // bar follows the ruler, as in the editor.
    views.timeLineView->setUpdateHander(
        [this](app::TimeLineView*, double time, float, float progress, float percent) {
            fit.timeLineUpdated(time, progress, percent);
        });
    views.timeLineView->updateCurrentTime(8);
    const double scale = views.timeLineView->pixPerSeconds();
    ASSERT_GT(scale, 0);
    clipView->setControlType(SourceView::RightEdge);
    now += 1;
    callbacks.clipDragged(clipView, TracksView::DragBegan);
    clip->setDuration(4);
    ASSERT_DOUBLE_EQ(project->duration(), 4);
    for (int step = 0; step < 3; ++step) {
        now += 0.2;
        callbacks.clipDragged(clipView, TracksView::Dragged);
        EXPECT_DOUBLE_EQ(views.timeLineView->pixPerSeconds(), scale);
        EXPECT_DOUBLE_EQ(views.timeLineView->duration(), 10);
    }
    EXPECT_NEAR(views.timeLineView->currentTime(), 3.99, 1e-5) << "with the edge";
    callbacks.clipDragged(clipView, TracksView::DragEnded);
    EXPECT_DOUBLE_EQ(views.timeLineView->duration(), 4);
    EXPECT_DOUBLE_EQ(views.operatePlayToolView->duration(), 4);
    EXPECT_GT(views.timeLineView->pixPerSeconds(), 1.5 * scale) << "the ruler fits the shorter project";

    // A body let go where the project ends earlier than the play head: the
    // play head comes back to the end.
    const double fitted = views.timeLineView->pixPerSeconds();
    views.timeLineView->updateCurrentTime(3.5);
    clipView->setControlType(SourceView::Middle);
    clipView->setShowStartTime(5);
    now += 1;
    callbacks.clipDragged(clipView, TracksView::DragBegan);
    EXPECT_NEAR(views.timeLineView->pixPerSeconds(), fitted, 1e-4) << "a longer ruler keeps the scale";
    EXPECT_DOUBLE_EQ(views.timeLineView->duration(), 9);
    clip->setDuration(3);
    callbacks.clipDragged(clipView, TracksView::DragEnded);
    EXPECT_DOUBLE_EQ(views.timeLineView->duration(), 3);
    EXPECT_DOUBLE_EQ(views.timeLineView->currentTime(), 3);
    EXPECT_DOUBLE_EQ(views.operatePlayToolView->currentTime(), 3);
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
