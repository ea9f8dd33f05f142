#include "EditorLogicFixture.h"

#include "app/base/SnapwellModel.h"

using namespace vdtest;
using app::EditorTimelineFit;

TEST(EditorTimelineFitRulesTest, ThePlayHeadIsBroughtToTheNearerEdgeOnlyWhenOutOfSight)
{
    // Visible width 400 over a scroll range of 600: the left edge at progress
    // 0.5 is 300, the right edge 700.
    struct Case
    {
        const char* name;
        float progress, playHead, visible, range, expected;
    } cases[] = {
        {"left of the view", 0.5f, 150, 400, 600, 0.25f},
        {"right of the view", 0.5f, 900, 400, 600, 500.0f / 600},
        {"inside", 0.5f, 500, 400, 600, 0.5f},
        {"at the left edge", 0.5f, 300, 400, 600, 0.5f},
        {"at the right edge", 0.5f, 700, 400, 600, 0.5f},
        {"no scroll range", 0.3f, 900, 400, 0, 0.3f},
        {"a negative range", 0.3f, 900, 400, -50, 0.3f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(EditorTimelineFit::progressForPlayHead(c.progress, c.playHead, c.visible, c.range),
                        c.expected);
    }
}

TEST(EditorTimelineFitRulesTest, PanelsKeepTheirLeastHeightTopAlignedAndTheCanvasFits)
{
    EXPECT_EQ(EditorTimelineFit::panelFrame({0, 0, 280, 400}), QRectF(0, -118, 280, 518));
    EXPECT_EQ(EditorTimelineFit::panelFrame({0, 0, 280, 600}), QRectF(0, 0, 280, 600));
    EXPECT_DOUBLE_EQ(EditorTimelineFit::fitScale({960, 600}, {1920, 1080}), 0.5);
    EXPECT_DOUBLE_EQ(EditorTimelineFit::fitScale({1000, 1000}, {1000, 500}), 1.0);
}

namespace {

class EditorTimelineFitTest : public EditorLogicTest
{
protected:
    app::EditorModes modes{views, canvas, editor};
    EditorTimelineFit fit{views, canvas, modes};
};

} // namespace

TEST_F(EditorTimelineFitTest, TheRulerFollowsTheProjectsDurationUnlessAtItsClosestZoom)
{
    struct Case
    {
        const char* name;
        double rulerDuration;
        float rulerScale;
        double projectDuration;
        bool durationFollows;
        bool scaleKept;
    } cases[] = {
        {"longer", 10, 0.4f, 20, true, false},
        {"within a thousandth", 10, 0.4f, 10.0005, false, true},
        {"at the closest zoom", 10, 1.0f, 20, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        views.timeLineView->setDuration(c.rulerDuration);
        views.timeLineView->setScale(c.rulerScale);
        views.bottomToolView->setScale(c.rulerScale);
        views.operatePlayToolView->setDuration(0);
        fit.adjustTimeLineForCurrentTime(0, c.projectDuration);
        EXPECT_DOUBLE_EQ(views.timeLineView->duration(), c.durationFollows ? c.projectDuration : c.rulerDuration);
        if (c.scaleKept) {
            EXPECT_FLOAT_EQ(views.timeLineView->scale(), c.rulerScale);
            EXPECT_FLOAT_EQ(views.bottomToolView->scale(), c.rulerScale);
        } else {
            EXPECT_NE(views.timeLineView->scale(), c.rulerScale);
            EXPECT_FLOAT_EQ(views.bottomToolView->scale(), views.timeLineView->scale());
        }
        EXPECT_DOUBLE_EQ(views.operatePlayToolView->duration(), c.projectDuration) << "the play tool bar always";
        EXPECT_FALSE(views.timeLineView->outDrag());
    }
}

TEST_F(EditorTimelineFitTest, AShorterProjectBringsThePlayHeadBackToItsEnd)
{
    app::TimeLineView* ruler = views.timeLineView;
    ruler->setUpdateHander([this](app::TimeLineView*, double time, float, float progress, float percent) {
        fit.timeLineUpdated(time, progress, percent);
    });
    const struct
    {
        const char* name;
        double projectDuration;
        double playHead;
    } cases[] = {
        {"shorter than the play head", 4, 4},
        {"longer", 20, 8},
        {"empty", 0, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ruler->setDuration(10);
        ruler->updateCurrentTime(8);
        fit.adjustTimeLineForCurrentTime(8, c.projectDuration);
        EXPECT_DOUBLE_EQ(ruler->currentTime(), c.playHead);
        EXPECT_DOUBLE_EQ(views.operatePlayToolView->currentTime(), c.playHead);
        EXPECT_FALSE(ruler->outDrag());
    }
}

TEST_F(EditorTimelineFitTest, TheTouchBarSliderShowsThePlayHeadAsAPercentageOfTheDuration)
{
    struct Case
    {
        float time;
        double duration;
        int percent;
    } cases[] = {{0, 20, 0}, {5, 20, 25}, {19.95f, 20, 100}, {10.1f, 20, 51}, {20, 20, 100}, {25, 20, 100}, {0.1f, 30, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.time << " s of " << c.duration);
        views.progressSlider->setValue(50);
        fit.adjustTimeLineForCurrentTime(c.time, c.duration);
        EXPECT_EQ(views.progressSlider->value(), c.percent);
    }
    views.progressSlider->setValue(50);
    fit.adjustTimeLineForCurrentTime(3, 0);
    EXPECT_EQ(views.progressSlider->value(), 50) << "an empty project leaves it";
}

TEST_F(EditorTimelineFitTest, AScrolledTimelineKeepsThePlayHeadInSight)
{
    app::TimeLineView* ruler = views.timeLineView;
    ruler->setUpdateHander([this](app::TimeLineView*, double time, float, float progress, float percent) {
        fit.timeLineUpdated(time, progress, percent);
    });
    ruler->setFrontOffset(76);
    ruler->setDuration(project->duration());
    ruler->setScale(1);
    ASSERT_TRUE(views.bottomToolView->enableSlider())
        << "10 s at the closest zoom does not fit: " << ruler->width() << " " << ruler->pixPerSeconds();
    const double visibleSeconds = (ruler->width() - 76 - app::TimeLineView::kRightMargin) / ruler->pixPerSeconds();
    struct Case
    {
        const char* name;
        float scrolledTo;
        double playHead;
        double origin; // the left edge's time afterwards
    } cases[] = {
        {"right of the view", 0, 9, 9 - visibleSeconds},
        {"left of the view", 1, 1, 1},
        {"inside", 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ruler->setCurrentTime(c.playHead);
        ruler->setProgress(c.scrolledTo);
        fit.adjustTimeLineForCurrentTime(float(c.playHead), project->duration());
        EXPECT_NEAR(ruler->originTime(), c.origin, 0.01);
        EXPECT_DOUBLE_EQ(views.operatePlayToolView->currentTime(), c.playHead);
    }
}

TEST_F(EditorTimelineFitTest, TheCanvasFitsWholeUntilAZoomIsPickedAndAlwaysOnTheBoard)
{
    // The preview is 1000 points wide beside the panels.
    const QSize preview = views.editPlayView->size();
    const double fitScale = EditorTimelineFit::fitScale(preview, {1920, 1080});
    struct Case
    {
        float zoom;
        bool preview;
        double second;
    } cases[] = {{0, false, 1.0}, {0.5f, false, 0.5 / fitScale}, {2.0f, false, 2.0 / fitScale}, {2.0f, true, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        views.operatePlayToolView->setCurrentZoomValue(c.zoom);
        modes.setIsPreview(c.preview);
        canvas.log.clear();
        fit.updateEditView();
        ASSERT_FALSE(canvas.log.isEmpty());
        EXPECT_EQ(canvas.log.first(), QStringLiteral("scale %1 %2").arg(fitScale, 0, 'f', 3).arg(c.second, 0, 'f', 3));
    }
    project->viewStateForViews().scale = 0.42f;
    fit.updateEditView();
    EXPECT_DOUBLE_EQ(views.inputTextView->projectScale(), double(0.42f));
    EXPECT_EQ(views.inputTextView->geometry(), canvas.widget->geometry());
    EXPECT_EQ(views.shapeEditView->height(), std::max(518, views.editToolView->height()));
    EXPECT_DOUBLE_EQ(app::SnapwellModel::shareModel().projectScale(), double(0.42f));

    canvas.projectShown.reset();
    canvas.log.clear();
    fit.updateEditView();
    fit.updateEditViewForPreview(true);
    EXPECT_TRUE(canvas.log.isEmpty()) << "nothing to fit without a project";
}
