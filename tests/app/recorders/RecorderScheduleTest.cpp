// The screen recorder's schedule: the wait for a start, the length on the
// schedule button, the schedule window as the recorder opens it, and the
// question before a schedule is given up.

#include "app/capture/TimerInputView.h"
#include "app/recorders/RecordTimerWindow.h"
#include "app/recorders/ScheduleRules.h"
#include "app/recorders/ScreenRecorderWindow.h"
#include "app/recorders/SelectRectView.h"
#include "app/settings/GeneralSettings.h"
#include "app/ui/BasePopView.h"
#include "app/ui/ControlText.h"
#include "app/ui/FileNotFoundWindow.h"
#include "app/ui/HexColors.h"
#include "app/ui/WindowLevel.h"
#include "app/ui/WindowMenuEntries.h"

#include "support/Images.h"
#include "support/QtApp.h"
#include "support/TempHome.h"
#include "support/Widgets.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace app {

namespace {

qint64 secondOfDayIn(qint64 seconds)
{
    return GeneralSettings::secondsSinceMidnight(QDateTime::currentDateTime().addSecs(seconds));
}

QList<FileNotFoundWindow*> shownScheduleQuestions()
{
    return vdtest::shownTopLevels<FileNotFoundWindow>();
}

// Pixels of the accent blue in a part of a picture.
int accentPixelsIn(const QImage& shot, const QRect& part)
{
    int count = 0;
    for (int y = part.top(); y <= part.bottom(); ++y) {
        for (int x = part.left(); x <= part.right(); ++x)
            count += vdtest::closeColour(shot.pixelColor(x, y), HexColors::accentColor(), 40) ? 1 : 0;
    }
    return count;
}

class RecorderScheduleTest : public vdtest::TempHomeTest
{
protected:
    void SetUp() override
    {
        ScreenRecorderWindow::setFreeDiskSpaceSource([] { return qint64(-1); });
        GeneralSettings::defaults().setShowTimerAnimated(false);
        RecordTimerWindow::window()->setAttribute(Qt::WA_ShowWithoutActivating);
        window.reset(openedRecorder());
    }

    void TearDown() override
    {
        window.reset();
        other.reset();
        for (FileNotFoundWindow* alert : shownScheduleQuestions())
            alert->close();
        delete RecordTimerWindow::loadedWindow();
        vdtest::spin(50);
        ScreenRecorderWindow::setFreeDiskSpaceSource(nullptr);
        for (const QUrl& movie : movies)
            QFile::remove(movie.toLocalFile());
    }

    ScreenRecorderWindow* openedRecorder()
    {
        ScreenRecorderWindow* recorder = ScreenRecorderWindow::window();
        recorder->setAttribute(Qt::WA_ShowWithoutActivating);
        recorder->setComplention(
            [this](const QUrl& video, const QUrl&, const std::optional<platform::Error>&) {
                ++completions;
                if (!video.isEmpty())
                    movies.append(video);
            });
        recorder->start();
        // Pictures only.
        recorder->setRecordType(0);
        recorder->setAudioDevice(std::nullopt);
        return recorder;
    }

    std::unique_ptr<ScreenRecorderWindow> window;
    std::unique_ptr<ScreenRecorderWindow> other;
    int completions = 0;
    QList<QUrl> movies;
};

// The length shows on the schedule button as hh:mm:ss in the accent colour
// beside the blue clock; the button grows to the left, the preferences and
// file-list buttons keep 12 points between the three. Without a length the
// plain clock shows alone.
TEST_F(RecorderScheduleTest, LengthShowsOnTheScheduleButton)
{
    QPushButton* schedule = window->timeSettingBtn();
    QWidget* panel = window->settingWindow();
    const int rightEdge = schedule->geometry().right();
    const auto buttonsKeepTheirGaps = [&] {
        const QRect preferences = panel->findChild<QPushButton*>("gobleSettingBtn")->geometry();
        const QRect fileList = panel->findChild<QPushButton*>("filelistBtn")->geometry();
        EXPECT_EQ(schedule->geometry().right(), rightEdge);
        EXPECT_EQ(schedule->x() - preferences.right() - 1, 12);
        EXPECT_EQ(preferences.x() - fileList.right() - 1, 12);
    };
    panel->show();

    window->setRecordDuration(3725);
    const std::optional<AttributedString> title = attributedTitle(schedule);
    ASSERT_TRUE(title.has_value());
    EXPECT_EQ(title->string(), "01:02:05");
    EXPECT_EQ(title->attributesAt(0).foregroundColor, HexColors::hex("#3B99FC"));
    EXPECT_EQ(title->attributesAt(7).foregroundColor, HexColors::hex("#3B99FC"));
    EXPECT_GT(schedule->width(), schedule->fontMetrics().horizontalAdvance("01:02:05") + 18);
    buttonsKeepTheirGaps();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    const auto clockPart = [&] {
        const QImage shot = panel->grab().toImage();
        const QPoint origin = schedule->mapTo(panel, QPoint(0, 0));
        return accentPixelsIn(shot,
                              QRect(origin, QSize(std::min(schedule->width(), 26), schedule->height())));
    };
    EXPECT_GT(clockPart(), 20) << "the blue clock";

    window->setRecordDuration(-1);
    EXPECT_TRUE(schedule->text().isEmpty());
    EXPECT_LT(schedule->width(), schedule->fontMetrics().horizontalAdvance("01:02:05"));
    buttonsKeepTheirGaps();
    EXPECT_EQ(clockPart(), 0) << "the plain clock";
    panel->hide();
}

// A start shows the time left under "Start after" and waits; -1 ends the
// wait and the line.
TEST_F(RecorderScheduleTest, StartWaitsAndShowsTheTimeLeft)
{
    QLabel* line = window->timerAlertLbl();
    EXPECT_TRUE(line->isHidden());
    EXPECT_TRUE(window->startDate().isNull());

    const qint64 start = secondOfDayIn(2 * 3600);
    window->setStartSeconds(start);
    EXPECT_EQ(window->startSeconds(), start);
    EXPECT_NEAR(QDateTime::currentDateTime().secsTo(window->startDate()), 2 * 3600, 2);
    EXPECT_FALSE(line->isHidden());
    EXPECT_TRUE(line->text() == "Start after \n01:59:59" || line->text() == "Start after \n02:00:00")
        << line->text().toStdString();
    // The line counts down with the wait steps.
    const QString first = line->text();
    EXPECT_TRUE(vdtest::waitUntil([&] { return line->text() != first; }, 10000));

    window->setStartSeconds(-1);
    EXPECT_TRUE(line->isHidden());
    EXPECT_TRUE(window->startDate().isNull());
    vdtest::spin(700);
    EXPECT_FALSE(window->isRecording());
}

// A start that is due presses Record at the first wait step and is spent
// (with the countdown, fewer than four seconds ahead is due); a Record
// pressed by hand ends a wait still running.
TEST_F(RecorderScheduleTest, RecordEndsTheWait)
{
    ASSERT_TRUE(vdtest::hasDisplay());
    GeneralSettings::defaults().setShowTimerAnimated(true);
    window->selectView()->selectCropRect(QRectF(100, 100, 320, 240));
    window->setStartSeconds(secondOfDayIn(2));
    EXPECT_TRUE(window->isRecording());
    EXPECT_TRUE(window->startDate().isNull());
    window->exit();
    ASSERT_TRUE(vdtest::waitUntil([&] { return completions == 1; }, 15000));

    other.reset(openedRecorder());
    other->selectView()->selectCropRect(QRectF(100, 100, 320, 240));
    other->setStartSeconds(secondOfDayIn(3600));
    ASSERT_FALSE(other->startDate().isNull());
    other->recordAction();
    ASSERT_TRUE(other->isRecording());
    EXPECT_TRUE(other->startDate().isNull());
    other->exit();
    ASSERT_TRUE(vdtest::waitUntil([&] { return completions == 2; }, 15000));
}

// The schedule window opens with the stored choices and with each switch on
// when the recorder holds that value (a start at midnight too); the recorder
// sinks to the panel level under it. A second press hides it and puts both
// levels back.
TEST_F(RecorderScheduleTest, ScheduleButtonOpensAndHidesTheScheduleWindow)
{
    GeneralSettings::defaults().setScreenStartTimer(45296);
    GeneralSettings::defaults().setScreenRecordDuration(3725);
    const struct
    {
        qint64 start, length;
        bool startOn, lengthOn;
    } cases[] = {{0, -1, true, false}, {-1, 3725, false, true}, {-1, 0, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        window->setStartSeconds(c.start);
        window->setRecordDuration(c.length);
        window->timeSettingBtn()->click();
        RecordTimerWindow* schedule = RecordTimerWindow::loadedWindow();
        ASSERT_NE(schedule, nullptr);
        EXPECT_TRUE(schedule->isVisible());
        EXPECT_TRUE(schedule->startControlEnabed());
        EXPECT_EQ(schedule->startControlOpened(), c.startOn);
        EXPECT_EQ(schedule->durationControlOpened(), c.lengthOn);
        EXPECT_EQ(schedule->startTIInputView()->seconds(), 45296);
        EXPECT_EQ(schedule->secPopView()->indexOfSelected(), 5u);
        EXPECT_EQ(windowLevel(schedule), kMainMenuWindowLevel);
        EXPECT_EQ(windowLevel(window.get()), kModalPanelWindowLevel);
        const QList<WindowMenuEntries::Entry> entries = WindowMenuEntries::shared().entries();
        EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [&](const WindowMenuEntries::Entry& entry) {
            return entry.window == schedule && entry.title == "Schedule Recording";
        }));

        window->timeSettingBtn()->click();
        EXPECT_FALSE(schedule->isVisible());
        EXPECT_EQ(windowLevel(schedule), kNormalWindowLevel);
        EXPECT_EQ(windowLevel(window.get()), kMainMenuWindowLevel);
    }
}

// "Done" stores what is switched on and hands both values to the recorder,
// which waits for the start and shows the length; a section switched off
// clears the recorder's value and leaves the stored one.
TEST_F(RecorderScheduleTest, DoneSchedulesTheRecorderAndStoresTheChoice)
{
    window->durationControlAction();
    RecordTimerWindow* schedule = RecordTimerWindow::window();
    const qint64 start = secondOfDayIn(3 * 3600);
    schedule->setStartControlOpened(true);
    schedule->startTIInputView()->setSeconds(start);
    schedule->setDurationControlOpened(true);
    schedule->customAction();
    schedule->setDuration(125);
    schedule->doneBtn()->click();

    EXPECT_EQ(window->startSeconds(), start);
    EXPECT_EQ(window->recordDuration(), 125);
    EXPECT_FALSE(window->startDate().isNull());
    EXPECT_EQ(window->timeSettingBtn()->text(), "00:02:05");
    EXPECT_EQ(GeneralSettings::defaults().screenStartTimer(), start);
    EXPECT_EQ(GeneralSettings::defaults().screenRecordDuration(), 125);
    EXPECT_EQ(windowLevel(schedule), kNormalWindowLevel);
    EXPECT_EQ(windowLevel(window.get()), kMainMenuWindowLevel);

    window->durationControlAction();
    EXPECT_TRUE(schedule->startControlOpened());
    EXPECT_TRUE(schedule->durationControlOpened());
    schedule->startCVOpenAction();
    schedule->durationOpenAction();
    schedule->doneAction();
    EXPECT_EQ(window->startSeconds(), -1);
    EXPECT_EQ(window->recordDuration(), -1);
    EXPECT_TRUE(window->startDate().isNull());
    EXPECT_TRUE(window->timeSettingBtn()->text().isEmpty());
    EXPECT_EQ(GeneralSettings::defaults().screenStartTimer(), start);
    EXPECT_EQ(GeneralSettings::defaults().screenRecordDuration(), 125);
}

// Closing the schedule window changes nothing but the levels.
TEST_F(RecorderScheduleTest, ClosingTheScheduleWindowKeepsTheSchedule)
{
    const qint64 start = secondOfDayIn(3600);
    window->setStartSeconds(start);
    window->durationControlAction();
    RecordTimerWindow* schedule = RecordTimerWindow::loadedWindow();
    schedule->setStartControlOpened(false);
    schedule->close();
    EXPECT_FALSE(schedule->isVisible());
    EXPECT_EQ(window->startSeconds(), start);
    EXPECT_EQ(windowLevel(schedule), kNormalWindowLevel);
    EXPECT_EQ(windowLevel(window.get()), kMainMenuWindowLevel);
}

// Cancel with a schedule asks first; while the question shows, any recorder
// window asking again hears no at once. The answer follows the button, and
// once answered the question may come again.
TEST_F(RecorderScheduleTest, GivingUpAScheduleAsksOnceAtATime)
{
    other.reset(openedRecorder());
    const struct
    {
        const char* button;
        void (FileNotFoundWindow::*press)();
        bool answer;
    } cases[] = {{"Cancel", &FileNotFoundWindow::cancelBtnClicked, false},
                 {"Exit", &FileNotFoundWindow::openFolder, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        std::optional<bool> first, second;
        window->cancelWithComplention([&](bool yes) { first = yes; });
        const QList<FileNotFoundWindow*> questions = shownScheduleQuestions();
        ASSERT_EQ(questions.size(), 1);
        EXPECT_EQ(questions[0]->subtitleLbl()->text(), "Are you sure to quit the schedule recording?");
        EXPECT_EQ(windowLevel(window.get()), kModalPanelWindowLevel);
        EXPECT_FALSE(first.has_value());

        other->cancelWithComplention([&](bool yes) { second = yes; });
        EXPECT_EQ(second, false);
        EXPECT_EQ(shownScheduleQuestions().size(), 1);

        (questions[0]->*c.press)();
        EXPECT_EQ(first, c.answer);
        EXPECT_EQ(windowLevel(window.get()), kMainMenuWindowLevel);
        EXPECT_TRUE(vdtest::waitUntil([] { return shownScheduleQuestions().isEmpty(); }));
    }

    // Cancel with a schedule: the recorder's use ends only on "Exit".
    window->setStartSeconds(secondOfDayIn(3600));
    window->cancelAction();
    EXPECT_EQ(completions, 0);
    ASSERT_EQ(shownScheduleQuestions().size(), 1);
    shownScheduleQuestions()[0]->openFolder();
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(window->startDate().isNull());
}

} // namespace

} // namespace app
