#include "EditorTimelineLogicFixture.h"

using namespace vdtest;
using app::EditorScrubbing;
using app::TimeLineView;
using app::TracksView;

namespace {

class EditorScrubbingTest : public EditorTimelineLogicTest
{
protected:
    bool playHeadDragBit() const { return views.trackView->operateType() & TracksView::PlayHeadDrag; }

    EditorScrubbing scrubbing{&window, views, canvas, modes, host};
};

} // namespace

TEST_F(EditorScrubbingTest, AScrubPausesSeeksAtMostElevenTimesASecondAndPlaysOnAtTheRelease)
{
    modes.setOperateType(app::EditorModes::TextTool);
    for (const bool wasPlaying : {true, false}) {
        SCOPED_TRACE(wasPlaying ? "started while playing" : "started while paused");
        modes.setIsPlaying(wasPlaying);
        canvas.time = 0;
        clearLogs();
        scrubbing.rulerDragged(TimeLineView::DragBegan, 1);
        EXPECT_FALSE(modes.isPlaying());
        EXPECT_TRUE(views.inputTextView->isHidden()) << "the text canvas steps aside";
        EXPECT_TRUE(playHeadDragBit());
        now += 0.05;
        scrubbing.rulerDragged(TimeLineView::Dragged, 1.5);
        now += 0.05;
        scrubbing.rulerDragged(TimeLineView::Dragged, 2);
        now += 0.01;
        scrubbing.rulerDragged(TimeLineView::Dragged, 2.5);
        EXPECT_TRUE(playHeadDragBit());
        scrubbing.rulerDragged(TimeLineView::DragEnded, 3);
        QStringList expected;
        if (wasPlaying)
            expected << "pause";
        expected << "willSeek"
                 << "willSeek"
                 << "seek 1.000" // the first seek is fast
                 << "willSeek"
                 << "seek 2.000 accurate" // 0.1 s after it
                 << "willSeek"
                 << "seek 3.000 accurate"
                 << "stopSeek";
        if (wasPlaying)
            expected << "play";
        EXPECT_EQ(canvas.log, expected);
        EXPECT_EQ(modes.isPlaying(), wasPlaying);
        EXPECT_FALSE(views.inputTextView->isHidden());
        EXPECT_FALSE(playHeadDragBit());
        EXPECT_EQ(host.log.filter("diselect"),
                  QStringList({"diselect 1.000", "diselect 1.500", "diselect 2.000", "diselect 2.500",
                               "diselect 3.000"}));
        EXPECT_EQ(host.log.last(), "trackViewSelectTimeFinish");
    }
}

TEST_F(EditorScrubbingTest, AScrubShowsTheOverlaysHiddenBeforeIt)
{
    const engine::QVSourcePtr text = addOverlay(std::make_shared<engine::QVTextSource>(), 0, 2);
    engine::QVBaseAnnotationItemView* view = giveView(text);
    view->setHidden(true);
    scrubbing.rulerDragged(TimeLineView::DragBegan, 1);
    EXPECT_FALSE(view->isHidden());
}

TEST_F(EditorScrubbingTest, HoveringTheRulerPreviewsWithoutMovingThePlayHead)
{
    modes.setOperateType(app::EditorModes::ShapeTool);
    TimeLineView* ruler = views.timeLineView;
    ruler->setCurrentTime(2);
    ruler->setPreviewHander(
        [this](TimeLineView*, int phase, double time) { scrubbing.rulerPreviewed(phase, time); });
    clearLogs();
    ruler->previewWithTime(5);
    EXPECT_TRUE(views.shapeAreaSelectView->isHidden());
    now += 0.1;
    ruler->previewWithTime(6);
    now += 0.1;
    ruler->previewWithTime(7);
    EXPECT_EQ(canvas.log, QStringList({"willSeek", "willSeek", "seek 5.000", "willSeek", "seek 7.000"}))
        << "at most one seek per 1/6 s, all fast";
    EXPECT_DOUBLE_EQ(ruler->currentTime(), 2);

    canvas.log.clear();
    ruler->setIsPreview(false);
    EXPECT_EQ(canvas.log, QStringList({"willSeek", "seek 2.000 accurate", "stopSeek"}))
        << "back to the play head";
    EXPECT_FALSE(views.shapeAreaSelectView->isHidden());
    EXPECT_DOUBLE_EQ(ruler->currentTime(), 2);
    EXPECT_FALSE(host.log.contains("trackViewSelectTimeFinish"));
    EXPECT_TRUE(waitUntil([&] { return host.log.contains("trackViewSelectTimeFinish"); }));
}

TEST_F(EditorScrubbingTest, TheScrubTheHoverAndTheClipDragShareOneSeekStamp)
{
    app::EditorTrackCallbacks callbacks{&window, views, canvas, modes, fit, host};
    app::SourceView* clipView = views.trackView->findChild<app::SourceView*>();
    ASSERT_TRUE(clipView);
    clipView->setControlType(app::SourceView::LeftEdge);
    callbacks.clipDragged(clipView, TracksView::DragBegan);
    canvas.log.clear();
    now += 0.05;
    scrubbing.rulerDragged(TimeLineView::Dragged, 3);
    now += 0.05;
    scrubbing.rulerDragged(TimeLineView::Dragged, 4);
    now += 0.1;
    scrubbing.rulerPreviewed(TimeLineView::PreviewMoved, 5);
    EXPECT_EQ(canvas.log, QStringList({"willSeek", "seek 4.000 accurate"}))
        << "the scrub waits 1/11 s after the drag's seek, and the hover 1/6 s after the scrub's";
}

TEST_F(EditorScrubbingTest, HoveringTheRowsPreviewsAndLeavingReturnsToThePlayHead)
{
    modes.setOperateType(app::EditorModes::TextTool);
    TimeLineView* ruler = views.timeLineView;
    ruler->setCurrentTime(1);
    ruler->setPreviewHander(
        [this](TimeLineView*, int phase, double time) { scrubbing.rulerPreviewed(phase, time); });
    clearLogs();
    scrubbing.tracksHovered(true, 4);
    EXPECT_TRUE(ruler->isPreview());
    EXPECT_FALSE(ruler->isReCurrentTimePreview());
    EXPECT_DOUBLE_EQ(canvas.time, 4);
    EXPECT_TRUE(views.inputTextView->isHidden());

    scrubbing.tracksHovered(false, TracksView::kPointerGone);
    EXPECT_FALSE(ruler->isPreview());
    EXPECT_TRUE(ruler->isReCurrentTimePreview());
    EXPECT_DOUBLE_EQ(canvas.time, 1);
    eventually([&] {
        EXPECT_FALSE(ruler->isPreview()) << "the return to the play head ends its preview";
        EXPECT_FALSE(views.inputTextView->isHidden()) << "and the text canvas is back";
        EXPECT_EQ(canvas.log.last(2), QStringList({"seek 1.000 accurate", "stopSeek"}));
        EXPECT_DOUBLE_EQ(ruler->currentTime(), 1);
    });

    // The pointer back within 0.1 s keeps its preview.
    now += 1;
    scrubbing.tracksHovered(true, 6);
    scrubbing.tracksHovered(false, TracksView::kPointerGone);
    now += 1;
    scrubbing.tracksHovered(true, 7);
    waitForMainQueueDelay(EditorScrubbing::kReturnToPlayHeadDelay);
    EXPECT_TRUE(ruler->isPreview());
    EXPECT_DOUBLE_EQ(canvas.time, 7);
}

TEST_F(EditorScrubbingTest, TheZoomSliderWorksInFullWindowPreviewAndTheScrollSliderDoesNot)
{
    TimeLineView* ruler = views.timeLineView;
    for (const bool preview : {false, true}) {
        SCOPED_TRACE(preview ? "in preview" : "in the editor");
        modes.setIsPreview(preview);
        ruler->setCurrentTime(3);
        ruler->setScale(0);
        modes.setIsPlaying(true);
        scrubbing.zoomSliderMoved(app::BottomToolView::SliderBegan, 0.5f);
        EXPECT_FALSE(modes.isPlaying());
        EXPECT_FLOAT_EQ(ruler->scale(), 0.5f);
        EXPECT_TRUE(views.trackView->operateType() & TracksView::Zooming);
        scrubbing.zoomSliderMoved(app::BottomToolView::SliderEnded, 0.5f);
        EXPECT_FALSE(views.trackView->operateType() & TracksView::Zooming);
        EXPECT_DOUBLE_EQ(views.trackView->currentTime(), 3);

        modes.setIsPlaying(true);
        const float progressBefore = ruler->progress();
        scrubbing.scrollSliderMoved(app::BottomToolView::SliderBegan, 0.75f);
        EXPECT_EQ(ruler->outDrag(), !preview);
        EXPECT_EQ(modes.isPlaying(), preview);
        EXPECT_FLOAT_EQ(ruler->progress(), preview ? progressBefore : 0.75f);
        EXPECT_EQ(bool(views.trackView->operateType() & TracksView::Zooming), !preview);
        scrubbing.scrollSliderMoved(app::BottomToolView::SliderEnded, 0.75f);
        EXPECT_FALSE(views.trackView->operateType() & TracksView::Zooming);
        EXPECT_TRUE(waitUntil([&] { return !ruler->outDrag(); }));
    }
}
