#include "app/editor/timeline/TimeLineView.h"
#include "app/editor/timeline/TimeRulerMarks.h"

#include "support/QtApp.h"
#include "support/Widgets.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using app::TimeLineView;
using app::TimeRulerMarks;

namespace {

TEST(TimeRulerMarksTest, LabelsSpellHoursMinutesAndSeconds)
{
    const struct
    {
        float time;
        const char* text;
    } cases[] = {
        {0, "0s"},     {0.5f, "0.5s"}, {60, "60s"},  {90, "1m30s"},
        {3600, "60m"}, {3660, "1h1m"}, {7200, "2h"}, {3600.5f, "1h0.5s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        // Every tick labelled: only the text is asked here.
        EXPECT_EQ(TimeRulerMarks::labelForTime(c.time, c.time > 0 ? c.time : 1, 1).text, c.text);
    }
}

TEST(TimeRulerMarksTest, LabelsShowAtTheLabelIntervalOnly)
{
    const struct
    {
        float time;
        float step;
        double rate;
        bool hidden;
    } cases[] = {
        // 400 pt/s: 0.1 s ticks, every second one labelled.
        {0.1f, 0.1f, 400, true},
        {0.2f, 0.1f, 400, false},
        {0.3f, 0.1f, 400, true},
        // 0.2 s ticks (always below 1000 pt/s at zoom 1): whole seconds
        // only.
        {0.4f, 0.2f, 300, true},
        {1.0f, 0.2f, 300, false},
        {1.4f, 0.2f, 300, true},
        // Minute ticks below 10/3 pt/s: whole minutes every 2 minutes, and
        // 60 s, which has a seconds part, always.
        {60, 60, 1.5, false},
        {120, 60, 1.5, false},
        {180, 60, 1.5, true},
        {240, 60, 1.5, false},
        // Seconds ticks never hide a label with seconds.
        {7, 1, 50, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.time << " s at step " << c.step << ", " << c.rate << " pt/s");
        const auto index = TimeRulerMarks::stepIndexForRate(c.rate, 1, TimeRulerMarks::Rounding::TowardZero);
        ASSERT_TRUE(index);
        ASSERT_FLOAT_EQ(float(TimeRulerMarks::stepAt(*index)), c.step);
        const float next = float(TimeRulerMarks::stepAt(*index + 1));
        const float interval = TimeRulerMarks::labelInterval(c.step, next, c.rate);
        EXPECT_EQ(TimeRulerMarks::labelForTime(c.time, interval, c.step).hidden, c.hidden);
    }
}

TEST(TimeRulerMarksTest, TheStepIsTheFirstBetween38And480PointsWide)
{
    const struct
    {
        double rate;
        float zoom;
        double step;
    } cases[] = {{480, 1, 0.1}, {100, 1, 0.5}, {10, 1, 5}, {400, 1, 0.1}, {1, 1, 60}, {100, 2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        const auto index =
            TimeRulerMarks::stepIndexForRate(c.rate, c.zoom, TimeRulerMarks::Rounding::TowardZero);
        ASSERT_TRUE(index);
        EXPECT_DOUBLE_EQ(TimeRulerMarks::stepAt(*index), c.step);
    }
    // 0.5 s at 75.9 pt/s is 37.95 points: too narrow cut, wide enough
    // rounded.
    EXPECT_DOUBLE_EQ(TimeRulerMarks::stepAt(
                         *TimeRulerMarks::stepIndexForRate(75.9, 1, TimeRulerMarks::Rounding::TowardZero)),
                     1);
    EXPECT_DOUBLE_EQ(
        TimeRulerMarks::stepAt(*TimeRulerMarks::stepIndexForRate(75.9, 1, TimeRulerMarks::Rounding::Nearest)),
        0.5);
    for (double rate : {0.0, -1.0, std::nan(""), 1e-6})
        EXPECT_FALSE(TimeRulerMarks::stepIndexForRate(rate, 1, TimeRulerMarks::Rounding::TowardZero)) << rate;
}

// A ruler 1124 points wide with the editor's 76-point header column: 1000
// points of visible track width.
class TimeLineViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host = std::make_unique<vdtest::HostWindow>(QPoint(40, 40), QSize(1124, 200));
        ruler = new TimeLineView(host.get());
        ruler->setGeometry(0, 80, 1124, 30);
        ruler->setUpdateHander(
            [this](TimeLineView*, double time, float offset, float progress, float percent) {
                updates.append({time, offset, progress, percent});
            });
        ruler->setDragHander([this](TimeLineView*, int phase, double time, float, float, float) {
            drags.append({phase, time});
        });
        ruler->setPreviewHander([this](TimeLineView*, int phase, double time) {
            previews.append({phase, time});
        });
        ruler->setFrontOffset(76);
    }

    bool show() { return vdtest::showPassive(host.get()); }
    // A point of the ruler, in its own coordinates, at `time`.
    QPoint at(double time, int y = 15) const
    {
        return {
            int(std::lround(ruler->frontOffset() + ruler->pixPerSeconds() * (time - ruler->originTime()))),
            y};
    }
    static bool finite(const TimeLineView& view)
    {
        return std::isfinite(view.originTime()) && std::isfinite(view.pixPerSeconds()) &&
               std::isfinite(view.sliderPercent()) && std::isfinite(view.progress()) &&
               std::isfinite(view.scale());
    }

    struct Update
    {
        double time;
        float offset;
        float progress;
        float percent;
    };
    struct Phase
    {
        int phase;
        double time;
    };
    std::unique_ptr<vdtest::HostWindow> host;
    TimeLineView* ruler = nullptr;
    QList<Update> updates;
    QList<Phase> drags;
    QList<Phase> previews;
};

TEST_F(TimeLineViewTest, TheRateRunsFromFittingTheProjectToTheMaximum)
{
    EXPECT_DOUBLE_EQ(ruler->visibleTrackWidth(), 1000);
    EXPECT_TRUE(updates.isEmpty()) << "no project, no layout";
    ruler->setDuration(2);
    EXPECT_DOUBLE_EQ(ruler->pixPerSeconds(), 200) << "the 5 s floor";
    EXPECT_FALSE(ruler->requestSliderBar());
    ruler->setScale(1);
    EXPECT_DOUBLE_EQ(ruler->pixPerSeconds(), 480);
    EXPECT_FLOAT_EQ(ruler->sliderPercent(), 1) << "960 points fit";
    ruler->setDuration(4);
    EXPECT_FLOAT_EQ(ruler->sliderPercent(), float(1000.0 / 1920));
    EXPECT_TRUE(ruler->requestSliderBar());
    ruler->setScale(0.5f);
    EXPECT_DOUBLE_EQ(ruler->pixPerSeconds(), 340) << "halfway between 200 and 480";
    ruler->setScale(7);
    EXPECT_FLOAT_EQ(ruler->scale(), 1) << "clamped";

    ruler->setDuration(100);
    ruler->setScale(0);
    EXPECT_DOUBLE_EQ(ruler->pixPerSeconds(), 10);
    EXPECT_FLOAT_EQ(ruler->timeStamp(), 5);
    EXPECT_EQ(ruler->controlTime(), (QList<double>{5, 10}));
    ASSERT_FALSE(updates.isEmpty());
    EXPECT_FLOAT_EQ(updates.last().percent, 1);
    // At 480 pt/s a project of 100 s shows at scale 1; one of 10 s at
    // 1 - ...: the position that keeps the current rate.
    ruler->setScale(1);
    EXPECT_FLOAT_EQ(ruler->adjustScaleForDuration(100), 1);
    EXPECT_FLOAT_EQ(ruler->adjustScaleForDuration(10), 1);
    ruler->setScale(0.5f);
    const double rate = ruler->pixPerSeconds();
    const float scale = ruler->adjustScaleForDuration(200);
    ruler->setDuration(200);
    ruler->setScale(scale);
    EXPECT_NEAR(ruler->pixPerSeconds(), rate, 1e-3) << "a length change keeps the rate";
}

TEST_F(TimeLineViewTest, PlaybackTurnsThePageAtTheRightEnd)
{
    ruler->setDuration(100);
    ruler->setScale(1); // 480 pt/s: 1000 points are 2.083 s
    ruler->setResetOriginPosForTimeOverflow(true);
    ruler->updateCurrentTime(1);
    EXPECT_FLOAT_EQ(ruler->originTime(), 0);
    ruler->updateCurrentTime(2.1);
    EXPECT_FLOAT_EQ(ruler->originTime(), 2.1f) << "the page turned";
    ruler->updateCurrentTime(99.5);
    EXPECT_FLOAT_EQ(ruler->originTime(), float(100 - 1000.0 / 480)) << "the last page";

    ruler->setResetOriginPosForTimeOverflow(false);
    ruler->setCurrentTime(0, 0);
    ruler->updateCurrentTime(2.1);
    EXPECT_FLOAT_EQ(ruler->originTime(), float(2.1 - 1000.0 / 480)) << "without: the content follows";
    EXPECT_FLOAT_EQ(ruler->trackOffset(), 1000);
    // A time before the origin brings the origin back to it.
    ruler->updateCurrentTime(0.01);
    EXPECT_FLOAT_EQ(ruler->trackOffset(), 0);
    EXPECT_FLOAT_EQ(ruler->originTime(), 0.01f);
}

TEST_F(TimeLineViewTest, ScrollingToAFractionKeepsTheRateAndThePlayHeadTime)
{
    ruler->setDuration(100);
    ruler->setScale(1);
    ruler->setCurrentTime(3, 10);
    ruler->setProgress(0.5f);
    const double total = 480.0 * 100;
    EXPECT_NEAR(ruler->originTime(), 0.5 * (total - 1000) / 480, 1e-3);
    EXPECT_DOUBLE_EQ(ruler->pixPerSeconds(), 480);
    EXPECT_DOUBLE_EQ(ruler->currentTime(), 3);
    EXPECT_NEAR(updates.last().progress, 0.5, 1e-4);
    ruler->setProgress(4);
    EXPECT_FLOAT_EQ(ruler->progress(), 1);
    EXPECT_NEAR(ruler->originTime(), (total - 1000) / 480, 1e-3);
}

TEST_F(TimeLineViewTest, AZeroRateStepOrDenominatorKeepsThePreviousValue)
{
    // Scrolling before the first layout: no rate to scroll by.
    ruler->setProgress(0.5f);
    EXPECT_FLOAT_EQ(ruler->originTime(), 0);
    EXPECT_TRUE(finite(*ruler));

    // The maximum rate fits the whole project: every position gives it.
    ruler->resize(2600, 30);
    ruler->setDuration(4);
    ruler->setScale(0.25f);
    EXPECT_DOUBLE_EQ(ruler->pixPerSeconds(), 480);
    EXPECT_FLOAT_EQ(ruler->adjustScaleForDuration(4), 0.25f);

    // Narrower than the header column and the margin: the rate stays.
    ruler->resize(1124, 30);
    ruler->setScale(0);
    const double rate = ruler->pixPerSeconds();
    ruler->resize(100, 30);
    ruler->setScale(0);
    EXPECT_DOUBLE_EQ(ruler->pixPerSeconds(), rate);
    EXPECT_TRUE(finite(*ruler));
    ruler->setProgress(0.3f);
    EXPECT_TRUE(finite(*ruler));

    // A length that is no number is not laid out.
    ruler->setDuration(std::nan(""));
    EXPECT_DOUBLE_EQ(ruler->pixPerSeconds(), rate);
    EXPECT_TRUE(finite(*ruler));

    // A ruler that never had a rate lays nothing out.
    TimeLineView narrow;
    narrow.resize(100, 30);
    narrow.setFrontOffset(76);
    narrow.setDuration(10);
    EXPECT_DOUBLE_EQ(narrow.pixPerSeconds(), 0);
    EXPECT_TRUE(finite(narrow));
}

TEST_F(TimeLineViewTest, TicksAndLabelsArePooledAndHiddenOutsideTheRuler)
{
    ruler->setDuration(100);
    ruler->setScale(0); // 10 pt/s, 5 s ticks, labelled every 10 s
    const int count = int(std::lround(1048 / 50.0)) + 1;
    ASSERT_EQ(ruler->timeLbls().size(), count);
    EXPECT_EQ(ruler->markViews().size(), count);
    EXPECT_EQ(ruler->timeLbls()[2]->text(), "10s");
    EXPECT_FALSE(ruler->timeLbls()[2]->isHidden());
    EXPECT_EQ(ruler->timeLbls()[13]->text(), "1m5s");
    EXPECT_EQ(ruler->markViews()[1]->geometry().center().x(), 76 + 50);

    ruler->setScale(1); // 480 pt/s, 0.1 s ticks
    EXPECT_EQ(ruler->timeLbls().size(), int(std::lround(1048 / 48.0)) + 1);
    ruler->setProgress(0.5f); // origin 48.96 s
    // The first tick, 48.9 s, lies left of the origin beyond 2 points.
    EXPECT_TRUE(ruler->markViews().first()->isHidden());
    EXPECT_TRUE(ruler->timeLbls().first()->isHidden());
    EXPECT_EQ(ruler->timeLbls()[1]->text(), "49s");
    EXPECT_FALSE(ruler->timeLbls()[1]->isHidden());
    EXPECT_TRUE(ruler->timeLbls()[2]->isHidden()) << "49.1 s is between two labels 0.2 s apart";

    // So long that no step qualifies: no ticks at all.
    ruler->setDuration(1e9);
    ruler->setScale(0);
    EXPECT_TRUE(ruler->timeLbls().isEmpty());
    EXPECT_TRUE(ruler->markViews().isEmpty());
    EXPECT_TRUE(finite(*ruler));
}

TEST_F(TimeLineViewTest, HoverPreviewsUnderThePointerAndReturnsToThePlayHeadAbove)
{
    ASSERT_TRUE(show());
    ruler->setDuration(10); // 100 pt/s
    ruler->setCurrentTime(2, 200);
    ruler->previewWithTime(3);
    EXPECT_TRUE(previews.isEmpty()) << "not allowed yet";
    ruler->setCanPreview(true);

    vdtest::move(ruler, at(4.5));
    ASSERT_EQ(previews.size(), 2);
    EXPECT_EQ(previews[0].phase, TimeLineView::PreviewBegan);
    EXPECT_EQ(previews[1].phase, TimeLineView::PreviewMoved);
    EXPECT_NEAR(previews[1].time, 4.5, 0.01);
    EXPECT_TRUE(ruler->isPreview());
    EXPECT_TRUE(ruler->previewView()->isVisible());
    EXPECT_NEAR(ruler->previewView()->geometry().center().x(), at(4.5).x(), 1);
    EXPECT_DOUBLE_EQ(ruler->currentTime(), 2) << "the play head stays";

    vdtest::move(ruler, QPoint(30, 15));
    EXPECT_FLOAT_EQ(float(previews.last().time), ruler->originTime())
        << "the header column previews the origin";
    ruler->previewWithTime(50);
    EXPECT_DOUBLE_EQ(previews.last().time, 10 - 0.001) << "never the end itself";

    // Below the ruler the rows report their own hover.
    const qsizetype before = previews.size();
    vdtest::move(ruler, QPoint(300, 40));
    EXPECT_EQ(previews.size(), before);
    // Above it, towards the canvas: the preview ends, and a moment later
    // the canvas is sent back to the play head.
    vdtest::move(ruler, QPoint(300, -20));
    EXPECT_FALSE(ruler->isPreview());
    EXPECT_EQ(previews.last().phase, TimeLineView::PreviewEnded);
    ASSERT_TRUE(vdtest::waitUntil([&] { return previews.size() >= before + 4; }));
    EXPECT_EQ(previews[before + 2].phase, TimeLineView::PreviewMoved);
    EXPECT_DOUBLE_EQ(previews[before + 2].time, 2);
    EXPECT_EQ(previews[before + 3].phase, TimeLineView::PreviewEnded);
    EXPECT_FALSE(ruler->isPreview());
    EXPECT_FALSE(ruler->previewView()->isVisible());
}

TEST_F(TimeLineViewTest, APressAndDragMoveThePlayHeadAndAutoscrollBeyondTheEnd)
{
    ASSERT_TRUE(show());
    ruler->setDuration(100);
    ruler->setScale(1); // 480 pt/s
    vdtest::press(ruler, at(1));
    ASSERT_EQ(drags.size(), 1);
    EXPECT_EQ(drags[0].phase, TimeLineView::DragBegan);
    EXPECT_NEAR(drags[0].time, 1, 0.01);
    EXPECT_TRUE(ruler->isDraging());
    EXPECT_FALSE(ruler->isAutoscrolling());

    // Held right of the visible track width: the play head stays at the
    // end while the content scrolls by the overshoot every 0.04 s.
    vdtest::move(ruler, QPoint(1124 - 48 + 24, 15));
    EXPECT_TRUE(ruler->isAutoscrolling());
    const float origin = ruler->originTime();
    EXPECT_FLOAT_EQ(ruler->trackOffset(), 1000);
    ASSERT_TRUE(vdtest::waitUntil([&] { return ruler->originTime() > origin + 0.2f; }));
    EXPECT_EQ(drags.last().phase, TimeLineView::Dragged);
    EXPECT_NEAR(ruler->currentTime() - ruler->originTime(), 1000 / 480.0, 1e-3);

    // Back inside: the scrolling stops where the pointer is.
    vdtest::move(ruler, at(ruler->originTime() + 1));
    EXPECT_FALSE(ruler->isAutoscrolling());
    const float kept = ruler->originTime();
    vdtest::spin(120);
    EXPECT_FLOAT_EQ(ruler->originTime(), kept);

    // Left of the ruler the origin follows the play head back.
    vdtest::move(ruler, QPoint(40, 15));
    EXPECT_TRUE(ruler->isAutoscrolling());
    ASSERT_TRUE(vdtest::waitUntil([&] { return ruler->originTime() < kept - 0.2f; }));

    vdtest::release(ruler, at(ruler->originTime() + 0.5));
    EXPECT_EQ(drags.last().phase, TimeLineView::DragEnded);
    EXPECT_FALSE(ruler->isDraging());
    EXPECT_FALSE(ruler->isAutoscrolling());
    EXPECT_NEAR(drags.last().time, ruler->originTime() + 0.5, 0.01);
}

TEST_F(TimeLineViewTest, ADragWhoseReleaseWentElsewhereStillEnds)
{
    ASSERT_TRUE(show());
    ruler->setDuration(100);
    ruler->setScale(1);
    // Pressed and held beyond the right end, then the pointer comes back
    // without the button: the release went to another program.
    vdtest::press(ruler, at(1));
    vdtest::move(ruler, QPoint(1110, 15));
    ASSERT_TRUE(ruler->isAutoscrolling());
    const QPointF inWindow(500, 95);
    QMouseEvent bare(QEvent::MouseMove, inWindow, host->mapToGlobal(inWindow), Qt::NoButton, Qt::NoButton,
                     {});
    QApplication::sendEvent(host->windowHandle(), &bare);
    ASSERT_FALSE(drags.isEmpty());
    EXPECT_EQ(drags.last().phase, TimeLineView::DragEnded);
    EXPECT_FALSE(ruler->isDraging());
    EXPECT_FALSE(ruler->isAutoscrolling());
    const qsizetype ended = drags.size();
    // The release that went astray, should it come after all, changes
    // nothing.
    QTest::mouseRelease(host->windowHandle(), Qt::LeftButton, {}, inWindow.toPoint());
    EXPECT_EQ(drags.size(), ended);

    // Hidden in the middle of a drag: it ends there too.
    drags.clear();
    vdtest::press(ruler, at(ruler->originTime() + 1));
    ASSERT_TRUE(ruler->isDraging());
    ruler->hide();
    ASSERT_EQ(drags.size(), 2);
    EXPECT_EQ(drags.last().phase, TimeLineView::DragEnded);
    EXPECT_FALSE(ruler->isDraging());
    ruler->show();
    QTest::mouseRelease(host->windowHandle(), Qt::LeftButton, {}, QPoint(500, 95));
    EXPECT_EQ(drags.size(), 2) << "no second end";
}

TEST_F(TimeLineViewTest, AProjectTooShortOrADisabledRulerTakesNoDrag)
{
    ASSERT_TRUE(show());
    ruler->setDuration(0.005);
    vdtest::click(ruler, QPoint(300, 15));
    EXPECT_TRUE(drags.isEmpty());
    ruler->setDuration(10);
    ruler->setEnabled(false);
    vdtest::click(ruler, QPoint(300, 15));
    EXPECT_TRUE(drags.isEmpty());
    ruler->setEnabled(true);
    vdtest::click(ruler, QPoint(300, 15));
    ASSERT_EQ(drags.size(), 2);
    EXPECT_EQ(drags[0].phase, TimeLineView::DragBegan);
    EXPECT_EQ(drags[1].phase, TimeLineView::DragEnded);
    EXPECT_NEAR(drags[1].time, (300 - 76) / 100.0, 0.01);
}

} // namespace
