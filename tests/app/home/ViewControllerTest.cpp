#include "HomeControllerFixture.h"

#include "app/capture/ScreenRecorder.h"
#include "app/library/PlayWindow.h"
#include "app/recorders/ScreenRecorderWindow.h"
#include "app/recorders/SelectRectView.h"
#include "app/recorders/SystemAlertWindow.h"
#include "app/recorders/VSAccessableGuideWindow.h"

#include "support/MediaFixture.h"
#include "support/SyntheticInput.h"
#include "support/Widgets.h"

#include <QFileInfo>
#include <QMainWindow>
#include <QPushButton>
#include <QRegularExpression>

namespace app {

namespace {

class ViewControllerTest : public HomeControllerTest
{
protected:
    // Opens the screen recorder as the card does, with an area picked.
    ScreenRecorderWindow* openRecorder()
    {
        controller->screenRecord();
        if (!vdtest::waitUntil([&] { return controller->screenRecorder() != nullptr; }, 5000))
            return nullptr;
        preparePicked(controller->screenRecorder());
        return controller->screenRecorder();
    }

    static void preparePicked(ScreenRecorderWindow* recorder)
    {
        recorder->setRecordType(0);
        recorder->setAudioDevice(std::nullopt);
        recorder->selectView()->selectCropRect(QRectF(100, 100, 320, 240));
    }

    // A status item command, as the status item gives it.
    static void command(int kind, int action, const QVariant& object = {})
    {
        SNStatusBar::statusBar()->hander()(kind, action, object);
    }
};

} // namespace

// Once through the real screen recorder, driven by the status item's commands:
// the recording pauses, stops, ends as "Vidlark <time>.mp4" alone in its
// folder, registered, the bit cleared, the recordings shown.
TEST_F(ViewControllerTest, ScreenRecordingEndsAsANamedFileAndTheRecorderGoes)
{
    // The recordings folder is the process's; an earlier run's file would take the name.
    QDir videos(SnapwellModel::shareModel().defaultRecordFilePath());
    for (const QString& name : videos.entryList(QDir::Files))
        videos.remove(name);
    const QPointer<ScreenRecorderWindow> recorder = openRecorder();
    ASSERT_TRUE(recorder);
    EXPECT_EQ(controller->recodeType(), int(ViewController::Screen));
    EXPECT_EQ(SNStatusBar::statusBar()->recordtype(), int(ViewController::Screen));
    controller->screenRecord(); // a second request while one is open
    vdtest::spin(100);
    EXPECT_EQ(controller->screenRecorder(), recorder.data());

    command(ViewController::Screen, ViewController::HotKeyStartAction);
    ASSERT_TRUE(vdtest::waitUntil([&] { return recorder->recorder()->duration() >= 1.0f; }, 10000));
    ASSERT_TRUE(vdtest::waitUntil([] { return !SNStatusBar::statusBar()->isTimerView(); }, 10000));
    command(ViewController::Screen, ViewController::PauseAction);
    EXPECT_FALSE(recorder->isPausing()) << "handled a frame later, not at once";
    ASSERT_TRUE(vdtest::waitUntil([&] { return recorder->isPausing(); }, 10000));
    command(ViewController::Screen, ViewController::StopAction);
    ASSERT_TRUE(vdtest::waitUntil([&] { return !finished->isEmpty(); }, 20000));

    const QFileInfo file(finished->first().first().toString());
    EXPECT_TRUE(file.exists());
    EXPECT_EQ(file.fileName(), kFixedName + QStringLiteral(".mp4"));
    EXPECT_EQ(file.dir().entryList(QDir::Files), QStringList{file.fileName()});
    EXPECT_EQ(controller->recodeType(), 0);
    EXPECT_EQ(controller->screenRecorder(), nullptr);
    EXPECT_EQ(shownFolders.size(), 1);
    EXPECT_TRUE(vdtest::waitUntil([&] { return recorder.isNull(); }, 10000));
}

// While the countdown runs the status item's stop is not a stop; a recorder
// that ends without recording leaves no file and no recorder behind.
TEST_F(ViewControllerTest, StopIsIgnoredDuringTheCountdownAndAnEmptyEndLeavesNothing)
{
    const QPointer<ScreenRecorderWindow> recorder = openRecorder();
    ASSERT_TRUE(recorder);
    SNStatusBar::statusBar()->setIsTimerView(true);
    controller->stopScreenRecording();
    vdtest::spin(200);
    ASSERT_TRUE(recorder);
    EXPECT_EQ(controller->screenRecorder(), recorder.data());
    SNStatusBar::statusBar()->setIsTimerView(false);

    recorder->cancelAction();
    EXPECT_EQ(controller->recodeType(), 0);
    EXPECT_EQ(controller->screenRecorder(), nullptr);
    EXPECT_TRUE(vdtest::waitUntil([&] { return recorder.isNull(); }, 10000));
    EXPECT_TRUE(finished->isEmpty());
}

// The recorder's list button hands the user over to the recordings list,
// which stands in for the recorder: the screen bit stays set (no second
// screen recording, home aside) until the list closes, and then the recorder
// comes back. A request from elsewhere while the list is open does not undo
// that, and a second report of the same closing opens nothing.
TEST_F(ViewControllerTest, ListFromTheRecorderStandsInForItUntilItCloses)
{
    QMainWindow window;
    window.setCentralWidget(controller->view());
    controller->setHomeWindow(&window);
    ASSERT_TRUE(vdtest::showPassive(&window));
    QList<int> openedFor;
    std::function<void()> closeList;
    controller->setFilelistOpener([&](int recodeType, std::function<void()> closed) {
        openedFor << recodeType;
        closeList = std::move(closed);
    });
    auto* card = controller->view()->findChild<QPushButton*>(QStringLiteral("screenRecodBtn"));
    ASSERT_TRUE(card);

    const QPointer<ScreenRecorderWindow> recorder = openRecorder();
    ASSERT_TRUE(recorder);
    recorder->showFilelistAction();
    EXPECT_EQ(controller->screenRecorder(), nullptr);
    ASSERT_TRUE(vdtest::waitUntil([&] { return !openedFor.isEmpty(); }, 10000));
    EXPECT_EQ(openedFor, QList<int>{ViewController::Screen});
    EXPECT_TRUE(recorder.isNull());
    EXPECT_EQ(controller->recodeType(), int(ViewController::Screen));
    EXPECT_EQ(SNStatusBar::statusBar()->recordtype(), int(ViewController::Screen));
    EXPECT_FALSE(card->isEnabled());
    EXPECT_TRUE(shownFolders.isEmpty());
    controller->openFilelistWindowWithRecodeType(0);
    EXPECT_EQ(openedFor.last(), int(ViewController::Screen));
    EXPECT_TRUE(vdtest::waitUntil([&] { return window.isMinimized(); }, 10000));

    ASSERT_TRUE(closeList);
    const std::function<void()> closed = closeList;
    closed();
    ASSERT_TRUE(vdtest::waitUntil([&] { return controller->screenRecorder() != nullptr; }, 5000));
    EXPECT_EQ(controller->recodeType(), int(ViewController::Screen));
    preparePicked(controller->screenRecorder());
    controller->screenRecorder()->cancelAction();
    EXPECT_EQ(controller->recodeType(), 0);
    closed();
    vdtest::spin(200);
    EXPECT_EQ(controller->screenRecorder(), nullptr);
    EXPECT_EQ(controller->recodeType(), 0);
}

// The checks before the recorder: a sound page never shown opens the guide
// at that page instead of the recorder, and its Done leads on to the
// recorder; a guide closed otherwise ends the road. A new user whose screen
// was never probed is not sent to a permission page: the probe grabs.
TEST_F(ViewControllerTest, TheSoundPageComesFirstAndItsDoneOpensTheRecorder)
{
    platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setBool(true, XRAccessableTool::kIsNewUserKey);
    defaults.removeObjectForKey(XRAccessableTool::kScreenStatusKey);
    VSAccessableGuideWindow* guide = VSAccessableGuideWindow::window();
    for (const bool done : {false, true}) {
        SCOPED_TRACE(done ? "Done" : "closed");
        defaults.setBool(false, kAudioSettingPageShowFlagKey);
        controller->screenRecord();
        ASSERT_TRUE(vdtest::waitUntil([&] { return guide->isVisible(); }, 5000));
        EXPECT_EQ(guide->currentPage(), ViewController::kAudioSettingsGuidePage);
        EXPECT_EQ(controller->screenRecorder(), nullptr);
        ASSERT_TRUE(vdtest::waitUntil([&] { return guide->nextBtn()->text() == QStringLiteral("Done"); }));
        if (done)
            guide->nextBtn()->click();
        else
            guide->close();
        EXPECT_FALSE(guide->isVisible());
        if (!done) {
            vdtest::spin(100); // before a check that nothing opened
            EXPECT_EQ(controller->screenRecorder(), nullptr);
        }
    }
    ASSERT_TRUE(vdtest::waitUntil([&] { return controller->screenRecorder() != nullptr; }, 5000));
    EXPECT_EQ(controller->recodeType(), int(ViewController::Screen));
    controller->screenRecorder()->cancelAction();
}

// The virtual sound device is made without a word when the sound server
// takes it; only a refusal brings the alert, which names the refused module.
// Its Fix Now goes on to the recorder, Cancel does not; either answer is
// remembered, and an answered alert no longer stands in the way.
TEST_F(ViewControllerTest, OnlyARefusedVirtualDeviceBringsTheAlert)
{
    platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
    SystemAlertWindow::setCanPopWindow(true);
    struct Case
    {
        const char* what;
        bool serverTakes;
        bool answeredBefore;
        void (SystemAlertWindow::*press)();
        bool recorderOpens;
    };
    const Case cases[] = {
        {"the server takes the device", true, false, nullptr, true},
        {"refused, Fix Now", false, false, &SystemAlertWindow::installAction, true},
        {"refused, Cancel", false, false, &SystemAlertWindow::hiddenAction, false},
        {"refused, answered before", false, true, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VirtualAudioCheck::setDeviceMaker(c.serverTakes ? +[] { return true; } : +[] { return false; });
        if (c.answeredBefore)
            defaults.setInteger(1, ViewController::kSoundGuideAlertKey);
        else
            defaults.removeObjectForKey(ViewController::kSoundGuideAlertKey);

        controller->screenRecord();
        const QPointer<SystemAlertWindow> alert = vdtest::shownTopLevel<SystemAlertWindow>();
        if (c.press) {
            ASSERT_TRUE(alert);
            EXPECT_TRUE(alert->alertString().contains(QStringLiteral("module-null-sink"))) << alert->alertString().toStdString();
            EXPECT_EQ(controller->screenRecorder(), nullptr);
            (alert->*c.press)();
            EXPECT_EQ(defaults.integerForKey(ViewController::kSoundGuideAlertKey), 1);
        } else {
            EXPECT_EQ(alert, nullptr);
        }
        if (c.recorderOpens) {
            ASSERT_TRUE(vdtest::waitUntil([&] { return controller->screenRecorder() != nullptr; }, 5000));
            controller->screenRecorder()->cancelAction();
        } else {
            vdtest::spin(100); // before a check that nothing opened
            EXPECT_EQ(controller->screenRecorder(), nullptr);
        }
        EXPECT_EQ(controller->recodeType(), 0);
    }
    SystemAlertWindow::setCanPopWindow(false);
}

// The status item's commands, each handled a frame after it came, by kind,
// action and state; a device start without a device changes nothing (the
// camera's, the device's and the sound recorder's have tests of their own).
TEST_F(ViewControllerTest, StatusCommandsByKindActionAndState)
{
    enum Before { Idle, Prepared };
    enum After { NoRecorder, SameRecorder, Recording };
    struct Case
    {
        int kind;
        int action;
        Before before;
        bool timerView;
        After after;
    };
    using VC = ViewController;
    const Case cases[] = {
        {VC::Screen, VC::StartAction, Idle, false, SameRecorder},
        {VC::Screen, VC::StartAction, Prepared, false, SameRecorder},
        {VC::IOSDevice, VC::StartAction, Idle, false, NoRecorder},
        {VC::Screen, VC::StopAction, Prepared, true, SameRecorder},
        {VC::Screen, VC::StopAction, Prepared, false, NoRecorder},
        {VC::Camera, VC::StopAction, Prepared, false, SameRecorder},
        {VC::Camera, VC::PauseAction, Prepared, false, SameRecorder},
        {VC::Screen, VC::EditAction, Idle, false, NoRecorder},
        {VC::Screen, VC::HotKeyStartAction, Prepared, true, SameRecorder},
        {VC::Screen, VC::HotKeyStartAction, Prepared, false, Recording},
        {VC::Screen, VC::HotKeyStartAction, Idle, false, NoRecorder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " action " << c.action << " from "
                                        << (c.before == Idle ? "idle" : "prepared"));
        QPointer<ScreenRecorderWindow> before;
        if (c.before == Prepared) {
            before = openRecorder();
            ASSERT_TRUE(before);
        }
        SNStatusBar::statusBar()->setIsTimerView(c.timerView);
        const int typeBefore = controller->recodeType();
        command(c.kind, c.action);
        EXPECT_EQ(controller->screenRecorder(), before.data()) << "nothing happens at once";
        EXPECT_EQ(controller->recodeType(), typeBefore);
        // The command runs once its delay has passed. A recorder that must
        // open or close is waited for; then what must not happen has a
        // moment more to show.
        ASSERT_TRUE(vdtest::waitForMainQueueDelay(VC::kStatusCommandDelay));
        if (c.after == NoRecorder && before) {
            ASSERT_TRUE(vdtest::waitUntil([&] { return controller->screenRecorder() == nullptr; }));
        } else if (c.after != NoRecorder) {
            ASSERT_TRUE(vdtest::waitUntil([&] { return controller->screenRecorder() != nullptr; }));
        }
        vdtest::spin(200);

        ScreenRecorderWindow* now = controller->screenRecorder();
        switch (c.after) {
        case NoRecorder:
            EXPECT_EQ(now, nullptr);
            EXPECT_EQ(controller->recodeType(), 0);
            break;
        case SameRecorder:
            if (before) {
                EXPECT_EQ(now, before.data());
            }
            EXPECT_FALSE(now->isRecording());
            EXPECT_EQ(controller->recodeType(), int(VC::Screen));
            break;
        case Recording:
            EXPECT_TRUE(vdtest::waitUntil([&] { return now->isRecording(); }, 5000));
            break;
        }
        SNStatusBar::statusBar()->setIsTimerView(false);
        if (ScreenRecorderWindow* open = controller->screenRecorder()) {
            if (open->isRecording()) {
                open->finishWithComplention(nullptr);
                ASSERT_TRUE(vdtest::waitUntil([&] { return controller->recodeType() == 0; }, 20000));
            } else {
                open->cancelAction();
            }
        }
        ASSERT_EQ(controller->recodeType(), 0);
        ASSERT_TRUE(vdtest::waitUntil([&] { return controller->screenRecorder() == nullptr; }));
    }
}

// A real click on the screen card, through the X server, opens the recorder;
// the home window is minimised while it runs and comes back after.
TEST_F(ViewControllerTest, ClickOnTheScreenCardOpensTheRecorderAndHomeStepsAside)
{
    if (!vdtest::SyntheticInput::available())
        GTEST_SKIP() << "needs XTEST";
    QMainWindow window;
    window.setCentralWidget(controller->view());
    window.resize(controller->view()->size());
    window.move(200, 200);
    controller->setHomeWindow(&window);
    ASSERT_TRUE(vdtest::showPassive(&window));
    window.activateWindow();
    auto* card = controller->view()->findChild<QPushButton*>(QStringLiteral("screenRecodBtn"));
    ASSERT_TRUE(card);
    ASSERT_TRUE(vdtest::waitUntil([&] { return card->isVisible() && card->isEnabled(); }));

    vdtest::SyntheticInput::click(card->mapToGlobal(card->rect().center()));
    ASSERT_TRUE(vdtest::waitUntil([&] { return controller->screenRecorder() != nullptr; }, 5000));
    EXPECT_FALSE(card->isEnabled());
    EXPECT_TRUE(vdtest::waitUntil([&] { return window.isMinimized(); }, 10000));

    controller->screenRecorder()->cancelAction();
    EXPECT_TRUE(vdtest::waitUntil([&] { return !window.isMinimized(); }, 10000));
    EXPECT_TRUE(card->isEnabled());
}

// The recordings list keeps the home window aside while it is open, and
// only its closing brings home back.
TEST_F(ViewControllerTest, TheListWindowKeepsHomeAsideUntilItCloses)
{
    QMainWindow window;
    window.setCentralWidget(controller->view());
    window.resize(controller->view()->size());
    controller->setHomeWindow(&window);
    ASSERT_TRUE(vdtest::showPassive(&window));
    int openedFor = -1;
    std::function<void()> closeList;
    controller->setFilelistOpener([&](int recodeType, std::function<void()> closed) {
        openedFor = recodeType;
        closeList = std::move(closed);
    });

    controller->openFilelistWindowWithRecodeType(0);
    EXPECT_EQ(openedFor, 0);
    EXPECT_TRUE(shownFolders.isEmpty());
    EXPECT_TRUE(vdtest::waitUntil([&] { return window.isMinimized(); }, 10000));
    vdtest::spin(300);
    EXPECT_TRUE(window.isMinimized());

    ASSERT_TRUE(closeList);
    closeList();
    EXPECT_TRUE(vdtest::waitUntil([&] { return !window.isMinimized(); }, 10000));
    EXPECT_EQ(controller->screenRecorder(), nullptr) << "a list after a recording gives no recorder back";
}

// A player window counts as a busy tool: home, put aside before the player
// opened, stays aside while it is open and comes back when it closes.
TEST_F(ViewControllerTest, APlayerKeepsHomeAsideUntilItCloses)
{
    const QString movie = home.filePath(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(vdtest::makeMedia(movie, {.seconds = 1}));
    QMainWindow window;
    window.setCentralWidget(controller->view());
    controller->setHomeWindow(&window);
    ASSERT_TRUE(vdtest::showPassive(&window));
    window.showMinimized();
    ASSERT_TRUE(vdtest::waitUntil([&] { return window.isMinimized(); }, 10000));

    QPointer<PlayWindow> player = PlayWindow::windowWithFile(QUrl::fromLocalFile(movie));
    ASSERT_TRUE(player);
    ASSERT_TRUE(vdtest::showPassive(player));
    EXPECT_EQ(controller->operateType(), int(ViewController::PlayerBusy));
    vdtest::spin(300);
    EXPECT_TRUE(window.isMinimized());

    player->close();
    ASSERT_TRUE(vdtest::waitDeleted(player));
    EXPECT_EQ(controller->operateType(), 0);
    EXPECT_TRUE(vdtest::waitUntil([&] { return !window.isMinimized(); }, 10000));
}

} // namespace app
