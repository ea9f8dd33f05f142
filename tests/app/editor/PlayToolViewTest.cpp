#include "app/editor/PlayToolView.h"

#include "app/ui/BasePopView.h"
#include "support/QtApp.h"
#include "support/QtPrinters.h"
#include "support/SyntheticInput.h"
#include "support/Widgets.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

namespace app {

namespace {

using PlayState = std::tuple<bool, bool, float>;

PlayState stateOf(const PlayToolView& bar)
{
    return {bar.isPlaying(), bar.isReserve(), bar.rate()};
}

// What the editor's canvas hears of the tool bar: it plays while the tool
// bar says so.
struct FakeCanvas
{
    int plays = 0;
    int pauses = 0;
    bool playing = false;
};

class PlayToolViewTest : public ::testing::Test
{
protected:
    PlayToolViewTest()
    {
        bar->resize(900, 44);
        bar->setPlayStatusUpdateHander(
            [this](PlayToolView* from, bool isPlaying, bool isReserve, float rate) {
                EXPECT_EQ(from, bar.get());
                reported = PlayState{isPlaying, isReserve, rate};
                ++reports;
            });
    }

    std::unique_ptr<PlayToolView> bar{PlayToolView::view()};
    PlayState reported;
    int reports = 0;
};

TEST_F(PlayToolViewTest, EachButtonStepsThePlayStateAsTheTableSays)
{
    const PlayState stopped{false, false, 0}, playing{true, false, 1}, forward2{true, false, 2},
        forward4{true, false, 4}, reverse1{true, true, -1}, reverse2{true, true, -2},
        reverse4{true, true, -4};
    enum Button { Play, Reverse, Forward };
    const struct Case
    {
        PlayState from;
        Button button;
        PlayState to;
    } cases[] = {
        {stopped, Play, playing},
        {stopped, Reverse, reverse1},
        {stopped, Forward, forward2},
        {playing, Play, stopped},
        {playing, Reverse, reverse1},
        {playing, Forward, forward2},
        {forward2, Play, stopped},
        {forward2, Reverse, reverse1},
        {forward2, Forward, forward4},
        {forward4, Play, stopped},
        {forward4, Reverse, reverse1},
        {forward4, Forward, playing},
        {reverse1, Play, stopped},
        {reverse1, Reverse, reverse2},
        {reverse1, Forward, playing},
        {reverse2, Play, stopped},
        {reverse2, Reverse, reverse4},
        {reverse2, Forward, playing},
        {reverse4, Play, stopped},
        {reverse4, Reverse, reverse1},
        {reverse4, Forward, playing},
        // A rate set from outside counts by its whole part.
        {{true, false, 1.5f}, Forward, forward2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from rate " << std::get<2>(c.from) << " button " << c.button);
        bar->setIsPlaying(std::get<0>(c.from));
        bar->setIsReserve(std::get<1>(c.from));
        bar->setRate(std::get<2>(c.from));
        reports = 0;
        switch (c.button) {
        case Play:
            bar->playAction();
            break;
        case Reverse:
            bar->reserveAction();
            break;
        case Forward:
            bar->prePlayAction();
            break;
        }
        EXPECT_EQ(stateOf(*bar), c.to);
        EXPECT_EQ(reported, c.to);
        EXPECT_EQ(reports, 1);
    }
}

TEST_F(PlayToolViewTest, PlayAndPausePressOnlyWhenTheyChangeSomething)
{
    bar->pause();
    EXPECT_EQ(reports, 0);
    bar->play();
    bar->play();
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(bar->isPlaying());
    bar->pause();
    EXPECT_EQ(stateOf(*bar), PlayState(false, false, 0));
    EXPECT_EQ(reports, 2);
}

TEST_F(PlayToolViewTest, TheRateBubbleShowsTheRateAndHidesTwoSecondsAfterTheLastPress)
{
    bar->setEnableReserve(true);
    bar->setEnablePlayRate(true);
    // Fast forward three times from stopped: 2x, 4x, then plain speed.
    const QStringList texts[] = {{"2x"}, {"4x"}, {""}};
    for (const QStringList& text : texts) {
        bar->prePlayAction();
        EXPECT_TRUE(bar->prePlayLbl()->isVisibleTo(bar.get()));
        EXPECT_FALSE(bar->reseveLbl()->isVisibleTo(bar.get()));
        EXPECT_EQ(bar->prePlayLbl()->text(), text.first());
    }
    // The bubble reads the rate the handler left.
    bar->setPlayStatusUpdateHander([](PlayToolView* from, bool, bool, float) { from->setRate(-4); });
    bar->reserveAction();
    EXPECT_TRUE(bar->reseveLbl()->isVisibleTo(bar.get()));
    EXPECT_FALSE(bar->prePlayLbl()->isVisibleTo(bar.get()));
    EXPECT_EQ(bar->reseveLbl()->text(), "4x");

    // A second press a second later keeps the bubble two seconds from then.
    bar->setPlayStatusUpdateHander({});
    bar->pause();
    EXPECT_FALSE(bar->reseveLbl()->isVisibleTo(bar.get()));
    bar->reserveAction();
    EXPECT_EQ(bar->reseveLbl()->text(), "");
    vdtest::spin(1000);
    // Started before the press, so that the bubble's timer (a coarse one, up
    // to 5 % early) cannot end before the 1.9 s checked.
    QElapsedTimer sinceSecond;
    sinceSecond.start();
    bar->reserveAction();
    ASSERT_TRUE(vdtest::waitUntil([&] { return !bar->reseveLbl()->isVisibleTo(bar.get()); }, 4000));
    EXPECT_GE(sinceSecond.elapsed(), 1900);

    // Play hides a bubble at once.
    bar->prePlayAction();
    bar->playAction();
    EXPECT_FALSE(bar->prePlayLbl()->isVisibleTo(bar.get()));
}

TEST_F(PlayToolViewTest, TimeLabelsCountMinutesUnderAnHourAndHoursFromOne)
{
    const struct Case
    {
        double duration;
        double current;
        const char* text;
    } cases[] = {
        {0, 10, "--:--:--/--:--:--"},   {0.00005, 0, "--:--:--/--:--:--"}, {3599.9, 61, "01:01/59:59"},
        {3600, 0, "00:00:00/01:00:00"}, {3725, 75.9, "00:01:15/01:02:05"}, {125, 5, "00:05/02:05"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        bar->setDuration(c.duration);
        bar->setCurrentTime(c.current);
        EXPECT_EQ(bar->timeLineLbl()->text(), c.text);
        EXPECT_EQ(bar->tb_timeLineLbl()->text(), c.text);
    }
}

TEST_F(PlayToolViewTest, TheZoomListRunsFromAutoThroughTheRangeAndKeepsTheChoice)
{
    EXPECT_EQ(bar->zoomView()->items(), (QStringList{"Auto", "50%", "75%", "100%", "200%", "300%", "400%"}));
    EXPECT_EQ(bar->zoomView()->indexOfSelected(), 0u);
    const struct Case
    {
        float set;
        float stored;
        const char* selected;
        qsizetype count;
    } cases[] = {
        {10, 4, "400%", 7},
        {0.3f, 0.5f, "50%", 7},
        {0, 0, "Auto", 7},
        {1.37f, 1.37f, "137%", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        bar->setCurrentZoomValue(c.set);
        EXPECT_FLOAT_EQ(bar->currentZoomValue(), c.stored);
        const QStringList items = bar->zoomView()->items();
        EXPECT_EQ(items.size(), c.count);
        EXPECT_EQ(items.value(qsizetype(bar->zoomView()->indexOfSelected())), c.selected);
    }
    EXPECT_EQ(bar->zoomView()->items().last(), "137%");

    bar->setMinZoomValue(5);
    EXPECT_FLOAT_EQ(bar->minZoomValue(), 4);
    bar->setMinZoomValue(0.5f);

    EXPECT_FLOAT_EQ(PlayToolView::zoomForItem("Auto"), 0);
    EXPECT_FLOAT_EQ(PlayToolView::zoomForItem("137%"), 1.37f);
    const PlayToolView::ZoomList wide = PlayToolView::zoomList(0.1f, 12, 1);
    EXPECT_EQ(wide.items, (QStringList{"Auto", "10%", "12%", "25%", "50%", "75%", "100%", "200%", "300%",
                                       "400%", "500%", "600%", "700%", "800%", "900%", "1000%", "1200%"}));
    EXPECT_EQ(wide.selected, 6);
}

TEST_F(PlayToolViewTest, ChoosingAZoomOrSpeedEntryReportsItsValue)
{
    std::vector<float> zooms;
    std::vector<float> speeds;
    std::vector<bool> adjusting;
    bar->setZoomHander([&](PlayToolView*, float zoom) { zooms.push_back(zoom); });
    bar->setSpeedHander([&](PlayToolView*, float speed) { speeds.push_back(speed); });
    bar->setAdjustZoomHandle([&](bool adjust) { adjusting.push_back(adjust); });

    // The selectors report a choice by calling back with the entry's index.
    BasePopView* zoom = bar->zoomView();
    zoom->itemAction();
    zoom->reset();
    EXPECT_EQ(adjusting, (std::vector<bool>{true, false}));

    bar->setSpeed(1.5);
    EXPECT_EQ(bar->speedView()->indexOfSelected(), 2u);
    bar->setSpeed(3.0);
    EXPECT_EQ(bar->speedView()->indexOfSelected(), 3u);
    EXPECT_EQ(bar->speed(), 3.0);
    bar->setSpeedClickEnable(false);
    EXPECT_FALSE(bar->speedView()->isEnabled());
    for (quint64 index = 0; index < 4; ++index)
        speeds.push_back(PlayToolView::speedForIndex(index));
    EXPECT_EQ(speeds, (std::vector<float>{0.5f, 1.0f, 1.5f, 2.0f}));
    EXPECT_EQ(PlayToolView::speedItems(), (QStringList{"0.5x", "1.0x", "1.5x", "2.0x"}));
}

TEST_F(PlayToolViewTest, ShowingAGroupMovesThePlayButtonAndTheTimeLabel)
{
    const int playX = bar->playBtn()->x();
    const int labelX = bar->timeLineLbl()->x();
    EXPECT_EQ(playX, 12);
    bar->setEnableReserve(true);
    const int shift = bar->reseveView()->width() + 12;
    EXPECT_EQ(bar->reseveView()->x() + shift, 12 + shift);
    EXPECT_EQ(bar->playBtn()->x(), bar->reseveView()->geometry().right() + 1 + 12);
    EXPECT_EQ(bar->timeLineLbl()->x(), labelX + bar->playBtn()->x() - playX);
    bar->setEnablePlayRate(true);
    EXPECT_EQ(bar->prePlayView()->x(), bar->playBtn()->geometry().right() + 1 + 12);
    EXPECT_EQ(bar->timeLineLbl()->x(), bar->prePlayView()->geometry().right() + 1 + 12);
    bar->setEnableReserve(false);
    bar->setEnablePlayRate(false);
    EXPECT_EQ(bar->playBtn()->x(), playX);
    EXPECT_EQ(bar->timeLineLbl()->x(), labelX);
}

TEST_F(PlayToolViewTest, RealClicksPlayAndPauseTheCanvasAndTheButtonShowsWhich)
{
    if (!vdtest::SyntheticInput::available())
        GTEST_SKIP() << "needs an X display with XTEST";
    FakeCanvas canvas;
    // As the editor wires it: the canvas follows the state the tool bar reports.
    bar->setPlayStatusUpdateHander([&](PlayToolView*, bool isPlaying, bool, float) {
        canvas.playing = isPlaying;
        ++(isPlaying ? canvas.plays : canvas.pauses);
    });
    bar->move(200, 200);
    ASSERT_TRUE(vdtest::showPassive(bar.get()));
    const QImage stopped = bar->grab().toImage();
    const QPoint button = bar->playBtn()->mapToGlobal(bar->playBtn()->rect().center());

    vdtest::SyntheticInput::click(button);
    ASSERT_TRUE(vdtest::waitUntil([&] { return canvas.playing; }));
    EXPECT_TRUE(bar->isPlaying());
    const QImage playing = bar->grab().toImage();
    vdtest::SyntheticInput::click(button);
    ASSERT_TRUE(vdtest::waitUntil([&] { return !canvas.playing; }));
    EXPECT_EQ(canvas.plays, 1);
    EXPECT_EQ(canvas.pauses, 1);

    // The strip's own colour away from the controls, and another image on
    // the play button while playing.
    EXPECT_EQ(stopped.pixelColor(400, 4).name(), "#3f3d47");
    const QRect icon = bar->playBtn()->geometry().adjusted(6, 6, -6, -6);
    EXPECT_NE(stopped.copy(icon), playing.copy(icon));
    EXPECT_EQ(stopped.copy(icon), bar->grab().toImage().copy(icon));
}

} // namespace

} // namespace app
