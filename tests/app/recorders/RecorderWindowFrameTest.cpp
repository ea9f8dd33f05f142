#include "app/recorders/RecorderWindowFrame.h"

#include "app/recorders/RecorderBarHover.h"
#include "app/recorders/RecorderControlsLook.h"
#include "app/recorders/RecorderMenuGroups.h"
#include "app/ui/PopMenu.h"
#include "app/ui/ProgressView.h"
#include "app/ui/TitleBar.h"
#include "app/ui/WindowMenuEntries.h"

#include "support/QtApp.h"
#include "support/Widgets.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace app {

namespace {

// A window of the kind the AirPlay recorder is: its form has a level view of
// its own, no rolling level plot and no permission notice.
class RecorderWindowFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        controls.previewView = new QWidget(window.get());
        controls.settingCV = new QWidget(window.get());
        controls.settingBG = new QWidget(controls.settingCV);
        controls.settingIV = new QLabel(controls.settingCV);
        controls.selectIV = new QLabel(controls.settingCV);
        controls.audioRecordBtn = button(controls.settingCV, QRect(20, 12, 36, 36));
        controls.audioRecordPauseBtn = button(controls.settingCV, QRect(20, 12, 36, 36));
        controls.audioRecordTimeLbl = new QLabel(controls.settingCV);
        controls.audioRecordTimeLbl->setGeometry(0, 20, 70, 20);
        controls.volumeBtn = button(controls.settingCV, QRect(0, 20, 20, 20));
        controls.volumePV = new ProgressView(controls.settingCV);
        controls.volumePV->setGeometry(0, 20, 80, 20);
        controls.settingViewBtn = button(controls.settingCV, QRect(0, 16, 40, 28));
        controls.filelistBtn = button(controls.settingCV, QRect(0, 18, 24, 24));
        controls.levelView = new QWidget(controls.settingCV);
        controls.levelView->setGeometry(0, 20, 10, 20);
        controls.recordTouchBar = new QWidget(window.get());
        controls.recordTouchBar->resize(152, 30);
        controls.tb_recordBtn = button(controls.recordTouchBar, QRect(0, 0, 60, 30));
        controls.tb_recordPauseBtn = button(controls.recordTouchBar, QRect(0, 0, 60, 30));
        controls.timeLbl = new QLabel(controls.recordTouchBar);
        frame = std::make_unique<RecorderWindowFrame>(window.get(), controls);
    }

    static QPushButton* button(QWidget* parent, const QRect& frame)
    {
        auto* created = new QPushButton(parent);
        created->setGeometry(frame);
        return created;
    }

    std::unique_ptr<QWidget> window;
    RecorderFormControls controls;
    std::unique_ptr<RecorderWindowFrame> frame;
};

TEST_F(RecorderWindowFrameTest, LaysOutAFormWithoutNoticeOrPlot)
{
    window->resize(600, 400);
    frame->layOut();

    EXPECT_EQ(controls.previewView->geometry(), QRect(0, 0, 600, 400));
    EXPECT_EQ(frame->titleBar()->geometry(), QRect(0, 0, 600, TitleBar::kHeight));
    EXPECT_EQ(controls.settingCV->geometry(), QRect(0, 400 - RecorderControlsLook::kControlBarHeight, 600,
                                                    RecorderControlsLook::kControlBarHeight));
    // The level view fills the room between the record button and the time.
    EXPECT_EQ(controls.levelView->x(),
              controls.audioRecordBtn->geometry().right() + 1 + RecorderControlsLook::kPlotGap);
    EXPECT_EQ(controls.levelView->geometry().right() + 1,
              controls.audioRecordTimeLbl->x() - RecorderControlsLook::kPlotGap);
    EXPECT_FALSE(controls.audioRecordBtn->isEnabled());

    // Without a rolling plot the sound's level has nowhere to go, and is dropped.
    frame->setRecording(true);
    const float samples[] = {0.5f, 0.25f};
    frame->showLevel(QByteArray(reinterpret_cast<const char*>(samples), sizeof samples));
    EXPECT_TRUE(frame->isRecording());
}

TEST_F(RecorderWindowFrameTest, RecordingAndPausingShowInTheButtonsAndTheStrip)
{
    frame->setRecording(true);
    EXPECT_TRUE(frame->isRecording());
    EXPECT_FALSE(controls.audioRecordPauseBtn->isHidden());
    EXPECT_EQ(controls.recordTouchBar->width(), RecorderControlsLook::kTouchBarRecordingWidth);
    frame->setPausing(true);
    EXPECT_TRUE(frame->isPausing());

    frame->setRecording(false);
    frame->setPausing(false);
    EXPECT_FALSE(frame->isRecording());
    EXPECT_FALSE(frame->isPausing());
    EXPECT_TRUE(controls.audioRecordPauseBtn->isHidden());
    EXPECT_EQ(controls.recordTouchBar->width(), RecorderControlsLook::kTouchBarWidth);

    frame->showRecordTime(3723.0f, 4);
    EXPECT_EQ(controls.audioRecordTimeLbl->text(), QStringLiteral("01:02:03"));
    EXPECT_EQ(controls.timeLbl->text(), QStringLiteral("01:02:03"));
}

TEST_F(RecorderWindowFrameTest, SoundButtonMutesAndRestoresTheSlidersValue)
{
    float applied = -1.0f;
    frame->setUpVolume([&applied](float volume) { applied = volume; });
    EXPECT_TRUE(frame->audioEnable());
    EXPECT_FLOAT_EQ(controls.volumePV->currentValue(), 1.0f);
    EXPECT_FALSE(controls.volumePV->isEnabled());
    EXPECT_FALSE(controls.volumeBtn->isEnabled());

    controls.volumePV->setCurrentValue(0.4f);
    EXPECT_FLOAT_EQ(frame->toggleSound(), 0.0f);
    EXPECT_FALSE(frame->audioEnable());
    EXPECT_FALSE(controls.volumeBtn->isChecked());
    EXPECT_FLOAT_EQ(frame->toggleSound(), 0.4f);
    EXPECT_TRUE(frame->audioEnable());
    EXPECT_FLOAT_EQ(frame->latestVolume(), 0.4f);

    frame->setAudioEnable(false);
    frame->resetVolume();
    EXPECT_TRUE(frame->audioEnable());
    EXPECT_FLOAT_EQ(controls.volumePV->currentValue(), 1.0f);
    EXPECT_FLOAT_EQ(applied, -1.0f); // only the user's slider moves reach the window
}

// A press on the slider at `x` (points from its left end).
void pressSlider(ProgressView* slider, double x)
{
    const QPointF at(x, slider->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, slider->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(slider, &press);
}

// The window sets its level from the sound's state, so the slider's move
// must have turned the sound off or on before the window hears it.
TEST_F(RecorderWindowFrameTest, SliderMovesReachTheWindowAfterTheSoundFollowed)
{
    QList<std::pair<float, bool>> heard;
    frame->setUpVolume([&](float volume) { heard.append({volume, frame->audioEnable()}); });
    frame->setVolumeControlsEnabled(true);

    pressSlider(controls.volumePV, 0);
    pressSlider(controls.volumePV, controls.volumePV->width());
    ASSERT_EQ(heard.size(), 2);
    EXPECT_EQ(heard.at(0), std::make_pair(0.0f, false));
    EXPECT_EQ(heard.at(1), std::make_pair(1.0f, true));
}

// A fit is taken as the window manager's until it has arrived: the sizes
// it reports before are left alone. Then a user's resize is brought to the
// shape, once the event loop has the window manager's answer; a fit that
// never arrives is asked for once more, then stops holding the window.
TEST_F(RecorderWindowFrameTest, AFitWaitsForItsSizeThenResizesKeepTheShape)
{
    const auto fourByThree = [](QSize proposed) {
        return QSize(proposed.width(), proposed.width() * 3 / 4);
    };
    frame->keepShape(fourByThree);
    // The frame asks for its shape on the event loop's next pass: a pass
    // queued after the resize's runs after that ask.
    const auto resizeTo = [&](QSize size) {
        window->resize(size);
        frame->windowResized();
        bool passed = false;
        QTimer::singleShot(0, window.get(), [&passed] { passed = true; });
        ASSERT_TRUE(vdtest::waitUntil([&] { return passed; }));
    };

    frame->fitTo(QRect(100, 50, 400, 300));
    EXPECT_EQ(window->geometry(), QRect(100, 50, 400, 300));
    resizeTo(QSize(500, 500));
    EXPECT_EQ(window->size(), QSize(500, 500)) << "an earlier request's answer is not the user's";
    resizeTo(QSize(400, 300));
    resizeTo(QSize(600, 600));
    EXPECT_EQ(window->size(), QSize(600, 450));

    frame->fitTo(QRect(0, 0, 800, 600));
    resizeTo(QSize(700, 700));
    EXPECT_EQ(window->size(), QSize(700, 700));
    // A fit undone by then is asked for once more...
    EXPECT_TRUE(vdtest::waitUntil([&] { return window->geometry() == QRect(0, 0, 800, 600); },
                                  RecorderWindowFrame::kFitSettleMs + 10000));
    resizeTo(QSize(700, 700));
    // ...and stops holding the window after its second settle time.
    vdtest::spin(RecorderWindowFrame::kFitSettleMs + 100);
    EXPECT_EQ(window->size(), QSize(700, 700)) << "a fit is asked for again once only";
    resizeTo(QSize(640, 100));
    EXPECT_EQ(window->size(), QSize(640, 480));
}

// In full screen the bars leave the picture once the pointer has rested:
// each move starts the wait over and only the last one's ends in a hide,
// which takes the open setting menu along; a move brings the bars back.
// Out of full screen nothing waits, and leaving it lets a wait lapse.
TEST_F(RecorderWindowFrameTest, InFullScreenTheBarsHideOnceThePointerRests)
{
    frame->hideBarsOnHover();
    frame->hideBarsWhenIdleInFullScreen(3.0);
    std::vector<std::pair<double, std::function<void()>>> waits;
    RecorderBarHover* hover = frame->barHover();
    hover->setSchedule(
        [&](double seconds, std::function<void()> block) { waits.emplace_back(seconds, std::move(block)); });
    frame->setSettingMenu(PopMenu::menu(), [](qint64) {});
    frame->settingMenu()->setItems(
        RecorderMenuGroups::entries({RecorderMenuGroups::qualityGroup(QStringLiteral("Quality"), 1)}));
    window->resize(600, 400);
    ASSERT_TRUE(vdtest::showPassive(window.get()));
    const QPointF inside = QRectF(window->frameGeometry()).center();
    const auto barsShown = [&] {
        return controls.settingCV->isVisible() && frame->titleBar()->isVisible();
    };
    const auto barsHidden = [&] {
        return controls.settingCV->isHidden() && frame->titleBar()->isHidden();
    };

    hover->pointerAt(inside);
    EXPECT_TRUE(waits.empty()) << "out of full screen the bars wait for the pointer to leave";

    window->showFullScreen();
    ASSERT_FALSE(waits.empty()) << "going full screen starts the wait";
    hover->pointerAt(inside);
    frame->toggleSettingMenu();
    ASSERT_TRUE(frame->settingMenu()->isVisible());
    hover->pointerAt(inside);
    ASSERT_GE(waits.size(), 3u);
    for (const auto& [seconds, block] : waits)
        EXPECT_EQ(seconds, 3.0);
    for (size_t i = 0; i + 1 < waits.size(); ++i)
        waits[i].second();
    EXPECT_TRUE(barsShown()) << "a wait that a later move started over hides nothing";
    waits.back().second();
    EXPECT_TRUE(barsHidden());
    EXPECT_FALSE(frame->settingMenu()->isVisible());

    waits.clear();
    hover->pointerAt(inside);
    EXPECT_TRUE(barsShown());
    ASSERT_EQ(waits.size(), 1u);
    window->showNormal();
    waits.back().second();
    EXPECT_TRUE(barsShown()) << "a wait from full screen lapses when the window leaves it";
}

TEST_F(RecorderWindowFrameTest, WindowsMenuEntryLeavesWithTheFrame)
{
    frame->setTitle(QStringLiteral("Record by Air Device"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Record by Air Device"));
    EXPECT_EQ(frame->titleBar()->titleLbl()->text(), QStringLiteral("Record by Air Device"));

    WindowMenuEntries& menu = WindowMenuEntries::shared();
    const qsizetype before = menu.entries().size();
    frame->showInWindowsMenu(QStringLiteral("Record by Air Device"));
    ASSERT_EQ(menu.entries().size(), before + 1);
    EXPECT_EQ(menu.entries().last().window, window.get());
    frame.reset();
    EXPECT_EQ(menu.entries().size(), before);
}

} // namespace

} // namespace app
