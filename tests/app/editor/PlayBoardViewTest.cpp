#include "app/editor/PlayBoardView.h"

#include "app/ui/ProgressView.h"
#include "app/ui/ZTMoveView.h"
#include "support/Eventually.h"
#include "support/QtApp.h"
#include "support/QtPrinters.h"
#include "support/SyntheticInput.h"
#include "support/Widgets.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace app {

namespace {

// A board 1000 points wide in a window of its own, with a red canvas to
// preview, recording what it reports.
class PlayBoardViewTest : public ::testing::Test
{
protected:
    PlayBoardViewTest()
    {
        window.resize(1000, 600);
        canvas->setGeometry(0, 0, 400, 200);
        canvas->setAutoFillBackground(true);
        QPalette palette = canvas->palette();
        palette.setColor(QPalette::Window, Qt::red);
        canvas->setPalette(palette);
        board->setGeometry(window.rect());
        board->setPlayView(canvas);
        board->setPlayStatusHander([this](PlayBoardView*, bool playing) { plays.push_back(playing); });
        board->setSeekTimeHander([this](PlayBoardView*, float seconds) { seeks.push_back(seconds); });
        board->setVolumeHander([this](PlayBoardView*, bool enable, bool changed, float volume) {
            volumes.push_back({enable, changed, volume});
        });
    }

    QPointF onBar(double x) const
    {
        QWidget* bar = board->timeLineView();
        return QPointF(x, bar->geometry().center().y());
    }

    struct VolumeReport
    {
        bool enable;
        bool changed;
        float volume;
        bool operator==(const VolumeReport&) const = default;
    };

    QWidget window;
    QWidget* canvas = new QWidget(&window);
    PlayBoardView* board = PlayBoardView::view(&window);
    std::vector<bool> plays;
    std::vector<float> seeks;
    std::vector<VolumeReport> volumes;
};

TEST_F(PlayBoardViewTest, ShowingTakesTheCanvasOnceAndHidingPutsItBack)
{
    EXPECT_FALSE(board->isVisibleTo(&window));
    board->setNeedShow(true);
    EXPECT_TRUE(board->isVisibleTo(&window));
    EXPECT_EQ(canvas->parentWidget(), board->playContentView());
    EXPECT_EQ(board->playSuperView(), &window);
    EXPECT_EQ(canvas->geometry(), QRect(300, 200, 400, 200));
    board->setNeedShow(true);
    EXPECT_EQ(board->playSuperView(), &window);

    board->setNeedShow(false);
    EXPECT_FALSE(board->isVisibleTo(&window));
    EXPECT_EQ(canvas->parentWidget(), &window);
    EXPECT_EQ(window.children().indexOf(canvas), 0);

    // Without a canvas the board only shows.
    board->setPlayView(nullptr);
    board->setNeedShow(true);
    EXPECT_TRUE(board->isVisibleTo(&window));
    EXPECT_EQ(canvas->parentWidget(), &window);
}

TEST_F(PlayBoardViewTest, TheTimeLabelAndTheBarFollowTheTime)
{
    board->setDuration(3725);
    board->setCurrentTime(75);
    EXPECT_EQ(board->timeLineLbl()->text(), "00:01:15/01:02:05");
    EXPECT_EQ(board->tlTimeBoxLbl()->text(), "00:01:15");
    EXPECT_EQ(board->timeLineProgressView()->width(), int(std::nearbyint(1000 * 75 / 3725.0 + 10)));

    // Past the end: a full bar.
    board->setCurrentTime(4000);
    EXPECT_EQ(board->timeLineProgressView()->width(), 1010);
    EXPECT_FLOAT_EQ(PlayBoardView::progressRatio(4000, 3725), 1);
    EXPECT_FLOAT_EQ(PlayBoardView::progressRatio(5, 0), 0);
    EXPECT_FLOAT_EQ(PlayBoardView::progressRatio(-5, 10), 0);
}

TEST_F(PlayBoardViewTest, SoundFollowsTheSliderAndTheButton)
{
    const struct Case
    {
        const char* name;
        std::vector<float> slider; // then one press of the sound button per extra entry < 0
        VolumeReport last;
    } cases[] = {
        {"slider to 0", {0}, {false, true, 0}},
        {"slider to 0.6", {0.6f}, {true, false, 0.6f}},
        {"0.6, then the button", {0.6f, -1}, {false, true, 0}},
        {"0.6, then the button twice", {0.6f, -1, -1}, {true, true, 0.6f}},
        {"slider to 0, then the button", {0, -1}, {false, true, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        board->setVolume(1);
        board->setAudioEnable(true);
        volumes.clear();
        for (float step : c.slider) {
            if (step < 0)
                board->audioVolumeAction();
            else
                board->volumeChanged(step);
        }
        ASSERT_FALSE(volumes.empty());
        EXPECT_EQ(volumes.back(), c.last);
        EXPECT_EQ(board->audioEnable(), c.last.enable);
        EXPECT_FLOAT_EQ(board->volume(), c.last.volume);
        EXPECT_FLOAT_EQ(board->volumePV()->currentValue(), c.last.volume);
        EXPECT_EQ(board->volumeBtn()->isChecked(), c.last.enable);
    }
}

TEST_F(PlayBoardViewTest, AScrubPausesSeeksOnTheGridAndResumes)
{
    board->setNeedShow(true);
    board->setDuration(100);
    board->setIsPlaying(true);

    board->mouseDown(onBar(250));
    EXPECT_TRUE(board->isDraging());
    EXPECT_TRUE(board->tlTimeBoxView()->isVisibleTo(board));
    EXPECT_EQ(plays, std::vector<bool>{false});
    board->mouseDragged(QPointF(1500, 0));
    board->mouseDragged(QPointF(-40, 0));
    board->mouseUp(QPointF(333.3, 0));
    EXPECT_FALSE(board->isDraging());
    EXPECT_FALSE(board->tlTimeBoxView()->isVisibleTo(board));
    EXPECT_EQ(plays, (std::vector<bool>{false, true}));
    ASSERT_EQ(seeks.size(), 4u);
    EXPECT_FLOAT_EQ(seeks[0], 25);
    EXPECT_FLOAT_EQ(seeks[1], 100);
    EXPECT_FLOAT_EQ(seeks[2], 0);
    EXPECT_FLOAT_EQ(seeks[3], 9999 / 300.0f);
    EXPECT_FLOAT_EQ(board->currentTime(), seeks[3]);

    // Outside the bar nothing starts, and a release only ends nothing.
    plays.clear();
    seeks.clear();
    board->mouseDown(QPointF(500, 100));
    board->mouseUp(QPointF(500, 100));
    EXPECT_TRUE(plays.empty());
    EXPECT_TRUE(seeks.empty());
    EXPECT_TRUE(board->isPlaying());

    // Too short to seek in: the pause and the resume, no seek.
    board->setDuration(0.1f);
    board->mouseDown(onBar(500));
    EXPECT_TRUE(board->tlTimeBoxView()->isVisibleTo(board));
    board->mouseUp(onBar(600));
    EXPECT_EQ(plays, (std::vector<bool>{false, true}));
    EXPECT_TRUE(seeks.empty());
}

TEST_F(PlayBoardViewTest, PlayAndLeavingReportAndLeavingKeepsPlaying)
{
    std::vector<bool> previews;
    board->setPreviewStatusHander([&](PlayBoardView*, bool preview) {
        previews.push_back(preview);
        // The editor ends the preview mode.
        board->setNeedShow(false);
    });
    board->setNeedShow(true);
    board->playAction();
    EXPECT_EQ(plays, std::vector<bool>{true});
    board->exitPreviewAction();
    EXPECT_EQ(previews, std::vector<bool>{false});
    EXPECT_EQ(canvas->parentWidget(), &window);
    EXPECT_TRUE(board->isPlaying());
    EXPECT_EQ(plays, std::vector<bool>{true});
}

TEST_F(PlayBoardViewTest, ThePointerGrowsTheBarAndScrubsAndLeavingRestores)
{
    if (!vdtest::SyntheticInput::available())
        GTEST_SKIP() << "needs an X display with XTEST";
    window.move(100, 100);
    board->setDuration(100);
    board->setCurrentTime(50);
    board->setNeedShow(true);
    ASSERT_TRUE(vdtest::showPassive(&window));
    const auto global = [&](QPointF point) {
        return board->mapToGlobal(point.toPoint());
    };

    // Idle, pointer away: the board, the canvas in the middle, no strip.
    vdtest::SyntheticInput::moveTo(global(QPointF(500, 300)) + QPoint(0, 600));
    QImage idle;
    vdtest::eventually([&] {
        idle = board->grab().toImage();
        EXPECT_EQ(idle.pixelColor(500, 300).name(), "#ff0000");
        EXPECT_EQ(idle.pixelColor(50, 50).name(), "#1a1a1a");
        EXPECT_EQ(idle.pixelColor(800, 580).name(), "#1a1a1a");
        EXPECT_EQ(board->timeLineView()->height(), PlayBoardView::kThinBarHeight);
    });

    // Over the bar: the strip, a 10-point bar and its knob.
    vdtest::SyntheticInput::moveTo(global(onBar(700)));
    ASSERT_TRUE(
        vdtest::waitUntil([&] { return board->timeLineView()->height() == PlayBoardView::kTallBarHeight; }));
    EXPECT_TRUE(board->timeLineCV()->isVisible());
    EXPECT_TRUE(board->timeLineSlider()->isVisible());
    const QImage hovered = board->grab().toImage();
    const int barY = board->timeLineView()->geometry().center().y();
    // Played part in the accent colour, the rest a faint white on the strip.
    EXPECT_EQ(hovered.pixelColor(200, barY).name(), QColor("#3B99FC").name());
    EXPECT_NE(hovered.pixelColor(800, barY), idle.pixelColor(800, barY));
    EXPECT_NE(hovered.pixelColor(800, 590), idle.pixelColor(800, 590));

    // A real drag from the bar to beyond the right end seeks to the end.
    const QPoint from = global(onBar(300));
    vdtest::SyntheticInput::moveTo(from);
    vdtest::SyntheticInput::press();
    ASSERT_TRUE(vdtest::waitUntil([&] { return board->isDraging(); }));
    vdtest::SyntheticInput::moveTo(from + QPoint(200, 0));
    ASSERT_TRUE(vdtest::waitUntil([&] { return !seeks.empty() && seeks.back() > 40; }));
    const QImage scrubbing = board->grab().toImage();
    const QRect box = board->tlTimeBoxView()->geometry();
    EXPECT_TRUE(board->tlTimeBoxView()->isVisible());
    EXPECT_EQ(board->tlTimeBoxLbl()->text(), "00:00:50");
    EXPECT_NE(scrubbing.copy(box), hovered.copy(box));
    vdtest::SyntheticInput::moveTo(global(QPointF(1300, 0)));
    vdtest::SyntheticInput::release();
    ASSERT_TRUE(vdtest::waitUntil([&] { return !board->isDraging(); }));
    EXPECT_FLOAT_EQ(seeks.back(), 100);
    EXPECT_FLOAT_EQ(seeks.front(), 30);

    // Leaving the board hides the strip and thins the bar again.
    vdtest::SyntheticInput::moveTo(global(QPointF(500, 300)) + QPoint(0, 600));
    ASSERT_TRUE(vdtest::waitUntil([&] { return !board->timeLineCV()->isVisible(); }));
    EXPECT_EQ(board->timeLineView()->height(), PlayBoardView::kThinBarHeight);
    EXPECT_FALSE(board->timeLineSlider()->isVisible());
}

} // namespace

} // namespace app
