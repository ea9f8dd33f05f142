// A scheduled recording as a user sets it up: the schedule window opened
// from the panel's schedule button, a start a few seconds ahead and a
// three-second length chosen there by clicks, and then nothing more: the
// recorder presses Record by itself and stops at the length.

#include "RecorderEndToEndFixture.h"

#include "app/capture/TimerInputView.h"
#include "app/recorders/RecordTimerWindow.h"
#include "app/settings/GeneralSettings.h"
#include "platform/media/MediaAsset.h"

#include "support/PointerClicks.h"

#include <QLabel>
#include <QPushButton>

namespace app {

namespace {

using RecorderScheduleEndToEndTest = RecorderEndToEndFixture;

TEST_F(RecorderScheduleEndToEndTest, ScheduledStartAndLengthRecordByThemselves)
{
    GeneralSettings::defaults().setShowTimerAnimated(true);
    // No length stored: the custom lists open at zero.
    GeneralSettings::defaults().setScreenRecordDuration(0);
    RecordTimerWindow::window()->setAttribute(Qt::WA_ShowWithoutActivating);
    openRecorder();
    drawArea();

    ASSERT_TRUE(vdtest::clickOnce(window->timeSettingBtn()));
    RecordTimerWindow* schedule = RecordTimerWindow::window();
    ASSERT_TRUE(vdtest::waitUntil([&] { return schedule->isVisible(); }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(schedule));
    ASSERT_TRUE(vdtest::clickOnce(schedule->startCTSwitch()));
    ASSERT_TRUE(vdtest::waitUntil([&] { return schedule->startControlOpened(); }));
    ASSERT_TRUE(vdtest::clickOnce(schedule->durationCrontrolSwitch()));
    ASSERT_TRUE(vdtest::waitUntil([&] { return schedule->durationControlOpened(); }));
    ASSERT_TRUE(vdtest::clickOnce(schedule->customBtn()));
    ASSERT_TRUE(
        vdtest::waitUntil([&] { return schedule->controlType() == RecordTimerWindow::kCustomControl; }));
    chooseInSelector(schedule->secPopView(), QStringLiteral("3 Seconds"));
    // Set last, so that the start stays six seconds ahead.
    const qint64 start = GeneralSettings::secondsSinceMidnight(QDateTime::currentDateTime().addSecs(6));
    schedule->startTIInputView()->setSeconds(start);
    ASSERT_TRUE(vdtest::clickOnce(schedule->doneBtn()));

    ASSERT_TRUE(vdtest::waitUntil([&] { return !schedule->isVisible(); }));
    EXPECT_EQ(window->startSeconds(), start);
    EXPECT_EQ(window->recordDuration(), 3);
    const QDateTime startAt = window->startDate();
    ASSERT_TRUE(startAt.isValid());
    EXPECT_LE(QDateTime::currentDateTime().secsTo(startAt), 6);
    EXPECT_TRUE(window->timerAlertLbl()->isVisible());
    EXPECT_TRUE(window->timerAlertLbl()->text().startsWith("Start after \n00:00:0"))
        << window->timerAlertLbl()->text().toStdString();
    EXPECT_FALSE(window->isRecording());

    // Pressed with fewer than four seconds left, so that the count of three
    // ends about when the start comes.
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->isRecording(); }, 10000));
    const qint64 leftWhenPressed = QDateTime::currentDateTime().msecsTo(startAt);
    EXPECT_LT(leftWhenPressed, 4000);
    EXPECT_GT(leftWhenPressed, 3000);
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->timerView() != nullptr; }));

    ASSERT_TRUE(waitForCompletion(20000));
    ASSERT_EQ(completions.size(), 1);
    ASSERT_FALSE(completions[0].error.has_value()) << completions[0].error->message().toStdString();
    const auto movie = platform::media::MediaAsset::open(completions[0].video);
    ASSERT_TRUE(movie.has_value()) << completions[0].video.toStdString();
    // Three seconds, and the engine's one second after the stop.
    EXPECT_NEAR(movie->duration(), 4.0, 0.4);
    EXPECT_EQ(window->startSeconds(), -1);
    EXPECT_EQ(window->recordDuration(), -1);
}

} // namespace

} // namespace app
