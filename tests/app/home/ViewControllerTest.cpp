#include "app/home/ViewController.h"
#include "app/capture/ScreenRecorder.h"
#include "app/home/SNStatusBar.h"
#include "app/recorders/ScreenRecorderWindow.h"
#include "app/recorders/SelectRectView.h"
#include "app/settings/GeneralSettings.h"

#include "support/QtApp.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace app {

namespace {

class ViewControllerTest : public vdtest::TempHomeTest
{
protected:
    void SetUp() override
    {
        if (!vdtest::hasDisplay())
            GTEST_SKIP() << "needs the X display";
        GeneralSettings::defaults().setShowTimerAnimated(false);
        GeneralSettings::defaults().setRecordAudioType(0);
        SNStatusBar::statusBar()->setIsTimerView(false);
    }

    // Opens the screen recorder as the menu does, with an area picked.
    ScreenRecorderWindow* openRecorder()
    {
        controller.screenRecord();
        ScreenRecorderWindow* recorder = controller.screenRecorder();
        if (recorder) {
            recorder->setRecordType(0);
            recorder->setAudioDevice(std::nullopt);
            recorder->selectView()->selectCropRect(QRectF(100, 100, 320, 240));
        }
        return recorder;
    }

    ViewController controller;
};

// The menu's entry opens one recorder; its finished recording is named,
// reported for the list, and the recorder goes.
TEST_F(ViewControllerTest, ScreenRecordingEndsAsANamedFileAndTheRecorderGoes)
{
    QSignalSpy finished(&controller, &ViewController::recordingFinished);
    const QPointer<ScreenRecorderWindow> recorder = openRecorder();
    ASSERT_TRUE(recorder);
    EXPECT_EQ(controller.recodeType(), int(ViewController::Screen));
    controller.screenRecord(); // a second request while one is open
    EXPECT_EQ(controller.screenRecorder(), recorder.data());

    recorder->recordAction();
    ASSERT_TRUE(vdtest::waitUntil([&] { return recorder->recorder()->duration() >= 1.0f; }, 10000));
    // The status item's stop, once the countdown's flag is down.
    ASSERT_TRUE(vdtest::waitUntil([] { return !SNStatusBar::statusBar()->isTimerView(); }, 10000));
    controller.stopScreenRecording();
    ASSERT_TRUE(vdtest::waitUntil([&] { return !finished.isEmpty(); }, 20000));

    const QFileInfo file(finished.first().first().toString());
    EXPECT_TRUE(file.exists());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Vidlark \\d{4}-\\d{2}-\\d{2}_\\d{6}\\.mp4$"))
                    .match(file.fileName())
                    .hasMatch())
        << file.fileName().toStdString();
    // Only the named movie is left in the recordings folder.
    EXPECT_EQ(file.dir().entryList(QDir::Files), QStringList{file.fileName()});
    EXPECT_EQ(controller.recodeType(), 0);
    EXPECT_EQ(controller.screenRecorder(), nullptr);
    EXPECT_TRUE(vdtest::waitUntil([&] { return recorder.isNull(); }, 2000));
}

// While the countdown runs the status item's stop is not a stop; a recorder
// that ends without recording leaves no file and no recorder behind.
TEST_F(ViewControllerTest, StopIsIgnoredDuringTheCountdownAndAnEmptyEndLeavesNothing)
{
    QSignalSpy finished(&controller, &ViewController::recordingFinished);
    const QPointer<ScreenRecorderWindow> recorder = openRecorder();
    ASSERT_TRUE(recorder);
    SNStatusBar::statusBar()->setIsTimerView(true);
    controller.stopScreenRecording();
    vdtest::spin(200);
    ASSERT_TRUE(recorder);
    EXPECT_EQ(controller.screenRecorder(), recorder.data());
    SNStatusBar::statusBar()->setIsTimerView(false);

    recorder->cancelAction();
    EXPECT_EQ(controller.recodeType(), 0);
    EXPECT_EQ(controller.screenRecorder(), nullptr);
    EXPECT_TRUE(vdtest::waitUntil([&] { return recorder.isNull(); }, 2000));
    EXPECT_TRUE(finished.isEmpty());
}

// The recorder's list button closes it and asks for the recordings list;
// another screen recording can be started afterwards.
TEST_F(ViewControllerTest, ListButtonClosesTheRecorderAndAsksForTheList)
{
    QSignalSpy listRequests(&controller, &ViewController::filelistRequested);
    const QPointer<ScreenRecorderWindow> recorder = openRecorder();
    ASSERT_TRUE(recorder);
    recorder->showFilelistAction();
    EXPECT_EQ(controller.screenRecorder(), nullptr);
    ASSERT_TRUE(vdtest::waitUntil([&] { return !listRequests.isEmpty(); }, 2000));
    EXPECT_EQ(listRequests.first().first().toInt(), int(ViewController::Screen));
    EXPECT_TRUE(recorder.isNull());

    const QPointer<ScreenRecorderWindow> again = openRecorder();
    ASSERT_TRUE(again);
    again->cancelAction();
    EXPECT_EQ(controller.recodeType(), 0);
}

} // namespace

} // namespace app
