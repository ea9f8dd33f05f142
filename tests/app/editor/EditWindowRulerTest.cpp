#include "KeyedMovieEditorTest.h"

#include "app/editor/timeline/BottomToolView.h"
#include "app/editor/timeline/TimeLineView.h"
#include "app/editor/timeline/VideoSourceTrackView.h"
#include "app/editor/timeline/VideoThumbSlots.h"
#include "app/ui/ProgressView.h"
#include "engine/views/QVProjectEditView.h"

#include "support/Images.h"
#include "support/SyntheticInput.h"

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QScreen>

#include <algorithm>
#include <cmath>

using namespace vdtest;
using app::EditWindow;
using app::TimeLineView;

namespace {

// A real editor on a 20 s recording keyed as the program's own are, its
// ruler, bar and canvas driven through the X server's XTEST input.
class EditWindowRulerTest : public KeyedMovieEditorTest
{
protected:
    void SetUp() override
    {
        KeyedMovieEditorTest::SetUp();
        if (IsSkipped())
            return;
        // Room right of the window for a drag that leaves it.
        openKeyedMovie(20, {1280, 800});
        if (IsSkipped() || HasFatalFailure())
            return;
        ruler = editor->timeLineView();
        bar = editor->bottomToolView();
        ASSERT_TRUE(waitUntil([&] { return ruler->pixPerSeconds() > 0 && editor->width() == 1280; }))
            << ruler->pixPerSeconds() << " " << ruler->width() << " " << editor->width() << " "
            << editor->isMaximized();
        ruler->setDragHander([this, wired = ruler->dragHander()](TimeLineView* view, int phase, double time,
                                                                 float offset, float progress,
                                                                 float percent) {
            phases << phase;
            if (wired)
                wired(view, phase, time, offset, progress, percent);
        });
    }

    static QPoint centreOf(const QWidget* widget) { return widget->mapToGlobal(widget->rect().center()); }
    // Zooms in all the way with the bar's slider.
    void zoomIn()
    {
        app::ProgressView* slider = bar->scaleSlider();
        SyntheticInput::drag(centreOf(slider),
                             slider->mapToGlobal(QPoint(slider->width() + 40, slider->height() / 2)));
        ASSERT_TRUE(waitUntil([&] { return ruler->scale() == 1; }));
        ASSERT_DOUBLE_EQ(ruler->pixPerSeconds(), TimeLineView::kMaximumRate);
        ASSERT_TRUE(waitUntil([&] { return bar->enableSlider(); }));
    }

    QPointer<TimeLineView> ruler;
    QPointer<app::BottomToolView> bar;
    QList<int> phases;
};

// Light pixels of the ruler's picture in a row band: its ticks or labels.
int lightPixels(const QImage& image, int top, int bottom, int left)
{
    int count = 0;
    for (int y = std::max(0, top); y < std::min(bottom, image.height()); ++y) {
        for (int x = left; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) > 110)
                ++count;
        }
    }
    return count;
}

// Columns of the picture that hold the play-head red down most of the
// ruler's height.
QList<int> redColumns(const QImage& image)
{
    QList<int> columns;
    for (int x = 0; x < image.width(); ++x) {
        int red = 0;
        for (int y = 0; y < image.height(); ++y) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 150 && c.green() < 120 && c.blue() < 140)
                ++red;
        }
        if (red > image.height() / 2)
            columns << x;
    }
    return columns;
}

TEST_F(EditWindowRulerTest, AClickOnTheRulerShowsTheExactPictureAtThePlayHead)
{
    // Between key frames, just after one, on one, before the first key frame
    // after a later one, and the very start.
    for (double time : {5.0, 9.25, 6.0, 1.4, 0.0}) {
        SCOPED_TRACE(time);
        phases.clear();
        SyntheticInput::click(onRuler(time));
        ASSERT_TRUE(waitUntil([&] { return phases.contains(TimeLineView::DragEnded); }));
        EXPECT_EQ(phases, (QList<int>{TimeLineView::DragBegan, TimeLineView::DragEnded}));
        const double playHead = ruler->currentTime();
        EXPECT_NEAR(playHead, time, 0.05);
        EXPECT_TRUE(comesToShow(playHead)) << describe(playHead);
        EXPECT_FALSE(editor->trackView()->operateType() & app::TracksView::PlayHeadDrag);
    }
}

TEST_F(EditWindowRulerTest, TheRulersPictureShowsTicksLabelsAndThePlayHead)
{
    SyntheticInput::click(onRuler(7.5));
    ASSERT_TRUE(waitUntil([&] { return std::abs(ruler->currentTime() - 7.5) < 0.05; })) << ruler->currentTime();
    waitForMainQueueDelay(0.3); // the play head's animation
    const QImage picture = ruler->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal dpr = picture.devicePixelRatio();
    const int bottom = int(ruler->height() * dpr);
    // Ticks at the bottom, labels above them, right of the header column.
    const int left = int((ruler->frontOffset() + 6) * dpr);
    EXPECT_GT(lightPixels(picture, bottom - int(10 * dpr), bottom, left), 10) << "tick marks";
    EXPECT_GT(lightPixels(picture, int(2 * dpr), int(13 * dpr), left), 40) << "time labels";
    int shownLabels = 0;
    for (const QLabel* label : ruler->timeLbls())
        shownLabels += label->isVisible() ? 1 : 0;
    EXPECT_GE(shownLabels, 3);
    const QList<int> red = redColumns(picture);
    ASSERT_FALSE(red.isEmpty()) << "the play head";
    const double headX = ruler->frontOffset() + ruler->pixPerSeconds() * (7.5 - ruler->originTime());
    EXPECT_NEAR(red.first() / dpr, headX, 3);
}

TEST_F(EditWindowRulerTest, ADragShowsTheExactPictureWhereItIsLetGo)
{
    SyntheticInput::moveTo(onRuler(3));
    SyntheticInput::press();
    ASSERT_TRUE(waitUntil([&] { return ruler->isDraging(); }));
    for (double time : {4.0, 6.1, 8.45}) {
        spin(50);
        SyntheticInput::moveTo(onRuler(time));
    }
    ASSERT_TRUE(waitUntil([&] { return std::abs(ruler->currentTime() - 8.45) < 0.05; })) << ruler->currentTime();
    SyntheticInput::release();
    ASSERT_TRUE(waitUntil([&] { return phases.contains(TimeLineView::DragEnded); }));
    const double playHead = ruler->currentTime();
    EXPECT_TRUE(comesToShow(playHead)) << describe(playHead);
}

TEST_F(EditWindowRulerTest, TheBarZoomsAndScrollsTheTimeline)
{
    const double fitRate = ruler->pixPerSeconds();
    zoomIn();
    EXPECT_GT(ruler->pixPerSeconds(), fitRate);
    EXPECT_FLOAT_EQ(bar->scale(), 1);
    EXPECT_FALSE(editor->trackView()->operateType() & app::TracksView::Zooming) << "released";
    const QWidget* thumb = bar->progressSliderView();
    ASSERT_TRUE(thumb->isVisible());
    EXPECT_NEAR(thumb->width(), bar->progressSliderCV()->width() * ruler->sliderPercent(), 2);

    // The thumb dragged to the end shows the project's end.
    const QWidget* track = bar->progressSliderCV();
    SyntheticInput::drag(centreOf(thumb),
                         track->mapToGlobal(QPoint(track->width() + 100, track->height() / 2)));
    ASSERT_TRUE(waitUntil([&] { return ruler->progress() == 1; }));
    const double lastOrigin = 20 - ruler->visibleTrackWidth() / ruler->pixPerSeconds();
    EXPECT_NEAR(ruler->originTime(), lastOrigin, 0.01);
    EXPECT_NEAR(thumb->geometry().right(), track->width() - 1, 1);
    // The rows follow the ruler.
    waitForMainQueueDelay(0.05);
    QImage labelsAtEnd = ruler->grab().toImage();

    SyntheticInput::drag(centreOf(thumb), track->mapToGlobal(QPoint(-100, track->height() / 2)));
    ASSERT_TRUE(waitUntil([&] { return ruler->originTime() == 0; }));
    EXPECT_EQ(thumb->x(), 0);
    EXPECT_NE(ruler->grab().toImage(), labelsAtEnd) << "other times on the ruler";
}

TEST_F(EditWindowRulerTest, ADragPastTheRightEndAutoscrollsAndEndsWhenReleasedOutsideTheWindow)
{
    zoomIn();
    SyntheticInput::moveTo(onRuler(1));
    SyntheticInput::press();
    ASSERT_TRUE(waitUntil([&] { return ruler->isDraging(); }));
    EXPECT_TRUE(editor->trackView()->operateType() & app::TracksView::PlayHeadDrag);
    // Past the window's right edge, into the desktop.
    const QPoint outside(editor->frameGeometry().right() + 40, onRuler(1).y());
    ASSERT_LT(outside.x(), QGuiApplication::primaryScreen()->geometry().right());
    SyntheticInput::moveTo(outside);
    ASSERT_TRUE(waitUntil([&] { return ruler->isAutoscrolling(); }));
    const float origin = ruler->originTime();
    ASSERT_TRUE(waitUntil([&] { return ruler->originTime() > origin + 1; })) << "the content scrolls";
    EXPECT_FLOAT_EQ(ruler->trackOffset(), float(ruler->visibleTrackWidth()));
    EXPECT_TRUE(ruler->trackView()->isVisible()) << "the play head stays at the right end";

    SyntheticInput::release();
    ASSERT_TRUE(waitUntil([&] { return !ruler->isDraging(); }));
    EXPECT_EQ(phases.last(), TimeLineView::DragEnded);
    EXPECT_FALSE(ruler->isAutoscrolling());
    EXPECT_FALSE(editor->trackView()->operateType() & app::TracksView::PlayHeadDrag);
    const float stopped = ruler->originTime();
    spin(150);
    EXPECT_FLOAT_EQ(ruler->originTime(), stopped);
    EXPECT_TRUE(comesToShow(ruler->currentTime()))
        << "where it was let go: " << describe(ruler->currentTime());
}

TEST_F(EditWindowRulerTest, HoveringShowsTheExactPictureUnderTheMarkerAndLeavingThatAtThePlayHead)
{
    SyntheticInput::click(onRuler(2.2));
    ASSERT_TRUE(waitUntil([&] { return phases.contains(TimeLineView::DragEnded); }));
    const double playHead = ruler->currentTime();
    ASSERT_TRUE(comesToShow(playHead)) << describe(playHead);
    // A hop, a step of a few pictures, one back across a key frame.
    for (double time : {12.3, 12.45, 11.9}) {
        SCOPED_TRACE(time);
        const QPoint point = onRuler(time);
        SyntheticInput::moveTo(point);
        ASSERT_TRUE(waitUntil([&] { return ruler->isPreview(); }));
        EXPECT_TRUE(comesToShow(timeAt(point))) << describe(timeAt(point));
        EXPECT_DOUBLE_EQ(ruler->currentTime(), playHead) << "the play head stays";
    }

    const QImage picture = ruler->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal dpr = picture.devicePixelRatio();
    const QList<int> red = redColumns(picture);
    const double markerX = ruler->frontOffset() + ruler->pixPerSeconds() * (11.9 - ruler->originTime());
    const auto near = [&](double x) {
        return std::any_of(red.begin(), red.end(),
                           [&](int column) { return std::abs(column / dpr - x) < 3; });
    };
    EXPECT_TRUE(near(markerX)) << "the hover marker";

    // Up towards the canvas: the preview ends on the play head's picture.
    SyntheticInput::moveTo(centreOf(editor->projectEditView()));
    ASSERT_TRUE(waitUntil([&] { return !ruler->isPreview(); }));
    EXPECT_TRUE(comesToShow(playHead)) << describe(playHead);
    waitForMainQueueDelay(0.3);
    EXPECT_FALSE(ruler->isPreview());
    EXPECT_FALSE(ruler->previewView()->isVisible());
    EXPECT_TRUE(frames.shows(canvasPicture(), playHead)) << describe(playHead);
}

} // namespace

TEST_F(EditWindowRulerTest, TheVideoClipShowsTheFramesOfItsSlotsOnScreen)
{
    app::VideoSourceTrackView* clip = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto views = editor->trackView()->findChildren<app::VideoSourceTrackView*>();
            clip = views.isEmpty() ? nullptr : views.first();
            if (!clip || clip->thumbViewsInfo().size() < 3)
                return false;
            return std::all_of(clip->thumbViewsInfo().begin(), clip->thumbViewsInfo().end(),
                               [](const QLabel* slot) { return !slot->pixmap().isNull(); });
        },
        20000))
        << "the editor's video row shows a video clip view with thumbnails";
    const QImage picture = clip->grab().toImage();
    const qreal dpr = picture.devicePixelRatio();
    for (int slot : {1, 4}) {
        SCOPED_TRACE(slot);
        const QRect place = clip->thumbViewsInfo().value(slot)->geometry();
        const QImage shown = picture.copy(QRect(place.topLeft() * dpr, place.size() * dpr));
        const auto times = app::VideoThumbSlots::slotTimes(slot, clip->step(), clip->trimLocation(),
                                                           clip->source()->originalDuration());
        const double time = app::VideoThumbSlots::requestTime(times);
        const double atSlot = meanChannelDifference(ExactFrames::small(shown), frames.at(time));
        EXPECT_LT(atSlot, 15) << "the frame at " << time << " s";
        EXPECT_LT(atSlot, meanChannelDifference(ExactFrames::small(shown), frames.at(std::fmod(time + 8.5, 20))))
            << "not another time's";
    }
}
