#include "app/editor/timeline/BottomToolView.h"

#include "app/ui/ProgressView.h"

#include "support/QtApp.h"
#include "support/Widgets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using app::BottomToolView;

namespace {

TEST(BottomToolViewThumbTest, TheThumbIsAtLeast20PointsAndStaysOnItsTrack)
{
    const struct
    {
        double track;
        float progress;
        float percent;
        double x;
        double width;
    } cases[] = {
        {300, 0, 0.01f, 0, 20},      // never 3 points
        {300, 0.5f, 0.5f, 75, 150},  //
        {300, 1.5f, 0.5f, 150, 150}, // beyond the end: at the right end
        {300, -1, 0.5f, 0, 150},     // before the start: at the left end
        {300, std::nanf(""), 0.5f, 0, 150},
        {300, 0.5f, std::nanf(""), 140, 20},
        {10, 0.5f, 0.5f, -5, 20}, // a track narrower than the thumb
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.track << " " << c.progress << " " << c.percent);
        const BottomToolView::ThumbFrame frame = BottomToolView::thumbFrame(c.track, c.progress, c.percent);
        EXPECT_DOUBLE_EQ(frame.x, c.x);
        EXPECT_DOUBLE_EQ(frame.width, c.width);
    }
}

class BottomToolViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host = std::make_unique<vdtest::HostWindow>(QPoint(40, 300), QSize(900, 100));
        bar = new BottomToolView(host.get());
        bar->setGeometry(0, 40, 900, 24);
        bar->setScaleHander([this](BottomToolView*, int phase, float value) {
            zooms.append({phase, value});
        });
        bar->setSliderHander([this](BottomToolView*, int phase, float value) {
            scrolls.append({phase, value});
        });
        ASSERT_TRUE(vdtest::showPassive(host.get()));
        track = bar->progressSliderCV();
        thumb = bar->progressSliderView();
    }
    QPoint onTrack(double x) const { return {int(std::lround(x)), track->height() / 2}; }

    struct Report
    {
        int phase;
        float value;
    };
    std::unique_ptr<vdtest::HostWindow> host;
    BottomToolView* bar = nullptr;
    QWidget* track = nullptr;
    QWidget* thumb = nullptr;
    QList<Report> zooms;
    QList<Report> scrolls;
};

TEST_F(BottomToolViewTest, TheThumbFollowsTheFractionsAndTheTrackFollowsTheBar)
{
    EXPECT_FLOAT_EQ(bar->scale(), 0);
    EXPECT_FALSE(thumb->isVisible()) << "no scrolling until the timeline asks for it";
    bar->setEnableSlider(true);
    EXPECT_TRUE(thumb->isVisible());
    const int width = track->width();
    EXPECT_EQ(track->geometry().right(), 900 - 12 - 1);
    bar->setSliderPercent(0.25f);
    bar->setProgress(1);
    EXPECT_EQ(thumb->width(), std::lround(width * 0.25));
    EXPECT_EQ(thumb->geometry().right(), width - 1);
    bar->resize(700, 24);
    EXPECT_EQ(track->width(), width - 200);
    EXPECT_EQ(thumb->geometry().right(), track->width() - 1) << "still at the end";
}

TEST_F(BottomToolViewTest, APressBesideTheThumbCentresItAndOneOnItKeepsTheGrab)
{
    bar->setEnableSlider(true);
    bar->setSliderPercent(0.1f);
    bar->setProgress(0);
    const double room = track->width() - thumb->width();

    // Beside the thumb: it jumps to centre on the pointer.
    vdtest::press(track, onTrack(300));
    ASSERT_EQ(scrolls.size(), 1);
    EXPECT_EQ(scrolls[0].phase, BottomToolView::SliderBegan);
    EXPECT_NEAR(scrolls[0].value, (300 - thumb->width() / 2.0) / room, 0.01);
    EXPECT_NEAR(thumb->geometry().center().x(), 300, 1);
    EXPECT_TRUE(bar->isDraging());

    // Dragged beyond either end: 0 or 1, and the thumb stops there.
    vdtest::move(track, onTrack(track->width() + 200));
    EXPECT_EQ(scrolls.last().phase, BottomToolView::SliderChanged);
    EXPECT_FLOAT_EQ(scrolls.last().value, 1);
    EXPECT_EQ(thumb->geometry().right(), track->width() - 1);
    vdtest::move(track, onTrack(-300));
    EXPECT_FLOAT_EQ(scrolls.last().value, 0);
    EXPECT_EQ(thumb->x(), 0);
    vdtest::release(track, onTrack(-300));
    EXPECT_EQ(scrolls.last().phase, BottomToolView::SliderEnded);
    EXPECT_FALSE(bar->isDraging());

    // On the thumb, 5 points into it: the grab point stays under the
    // pointer, so the thumb does not jump.
    scrolls.clear();
    bar->setProgress(0.5f);
    const int left = thumb->x();
    vdtest::press(track, onTrack(left + 5));
    EXPECT_FLOAT_EQ(bar->offsetX(), 5);
    EXPECT_EQ(thumb->x(), left);
    EXPECT_NEAR(scrolls.last().value, 0.5, 0.01);
    vdtest::move(track, onTrack(left + 55));
    EXPECT_EQ(thumb->x(), left + 50);
    vdtest::release(track, onTrack(left + 55));
    EXPECT_NEAR(scrolls.last().value, (left + 50) / room, 1e-4);
}

TEST_F(BottomToolViewTest, AnUnusedScrollBarOrAFullThumbReportsNothingNew)
{
    vdtest::click(track, onTrack(200));
    EXPECT_TRUE(scrolls.isEmpty()) << "the scroll bar is off";

    // A thumb as wide as its track cannot move: the fraction stays what it
    // was, never not a number.
    bar->setEnableSlider(true);
    bar->setSliderPercent(1);
    bar->setProgress(0.3f);
    vdtest::press(track, onTrack(200));
    vdtest::move(track, onTrack(260));
    vdtest::release(track, onTrack(260));
    ASSERT_EQ(scrolls.size(), 3);
    for (const Report& report : scrolls)
        EXPECT_FLOAT_EQ(report.value, 0.3f);
}

TEST_F(BottomToolViewTest, TheZoomSliderReportsItsOwnPhasesAndCodeMovesItQuietly)
{
    bar->setScale(0.4f);
    EXPECT_FLOAT_EQ(bar->scale(), 0.4f);
    EXPECT_TRUE(zooms.isEmpty());
    bar->setScale(3);
    EXPECT_FLOAT_EQ(bar->scale(), 1);
    bar->setScale(-1);
    EXPECT_FLOAT_EQ(bar->scale(), 0);

    app::ProgressView* slider = bar->scaleSlider();
    vdtest::press(slider, QPoint(slider->width() - 10, slider->height() / 2));
    vdtest::release(slider, QPoint(slider->width() - 10, slider->height() / 2));
    ASSERT_EQ(zooms.size(), 2);
    EXPECT_EQ(zooms[0].phase, BottomToolView::SliderBegan);
    EXPECT_EQ(zooms[1].phase, BottomToolView::SliderEnded);
    EXPECT_FLOAT_EQ(zooms[1].value, 1);
    EXPECT_FLOAT_EQ(bar->scale(), 1);
}

} // namespace
