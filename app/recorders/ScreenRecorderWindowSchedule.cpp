// The screen recorder's schedule: a start at a time of day, waited for while
// the panel shows the time left, a length limit shown on the schedule button,
// the schedule window that sets both, and the question before a schedule is
// given up.

#include "app/recorders/ScreenRecorderWindow.h"

#include "ui_ScreenRecorderSettingPanel.h"

#include "app/recorders/RecordLengthLook.h"
#include "app/recorders/RecordTimerWindow.h"
#include "app/recorders/ScheduleRules.h"
#include "app/settings/GeneralSettings.h"
#include "app/ui/FileNotFoundWindow.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/WindowLevel.h"
#include "app/ui/WindowMenuEntries.h"
#include "platform/foundation/Localized.h"

#include <QLoggingCategory>
#include <QPushButton>
#include <QTimer>

namespace app {

namespace {

Q_LOGGING_CATEGORY(lcRecorderSchedule, "vd.recorders.schedule")

// Set while a schedule-cancel question shows, in any recorder window.
bool& scheduleCancelAsked()
{
    static bool asked = false;
    return asked;
}

} // namespace

void ScreenRecorderWindow::setUpScheduleControls()
{
    QPushButton* button = panelUi->timeSettingBtn;
    button->setToolTip(platform::localized("Schedule Recording"));
    button->setIconSize(QSize(18, 18));
    setLayer(button, Layer{QColor(Qt::transparent), 4, 0, {}});
    connect(button, &QPushButton::clicked, this, &ScreenRecorderWindow::durationControlAction);
    setTextColor(panelUi->timerAlertLbl, Qt::white);
    panelUi->timerAlertLbl->hide();
    setRecordDuration(m_recordDuration);
}

QPushButton* ScreenRecorderWindow::timeSettingBtn() const
{
    return panelUi->timeSettingBtn;
}

QLabel* ScreenRecorderWindow::timerAlertLbl() const
{
    return panelUi->timerAlertLbl;
}

// The start ----------------------------------------------------------------------------------------

void ScreenRecorderWindow::setStartSeconds(qint64 seconds)
{
    m_startSeconds = seconds;
    invalidateStartTimer();
    if (seconds < 0) {
        panelUi->timerAlertLbl->hide();
        return;
    }
    const QDateTime now = QDateTime::currentDateTime();
    m_startDate = ScheduleRules::startDateFor(seconds, now);
    qCInfo(lcRecorderSchedule).noquote()
        << QStringLiteral("%1 \n%2 \n %3 %4")
               .arg(now.toString(Qt::ISODate), m_startDate.toString(Qt::ISODate))
               .arg(GeneralSettings::secondsSinceMidnight(now))
               .arg(GeneralSettings::secondsSinceMidnight(m_startDate));
    m_startTimer = new QTimer(this);
    m_startTimer->setInterval(ScheduleRules::kWaitStepMs);
    connect(m_startTimer, &QTimer::timeout, this, &ScreenRecorderWindow::updateStartTime);
    m_startTimer->start();
    updateStartTime();
}

void ScreenRecorderWindow::updateStartTime()
{
    if (!m_startTimer)
        return;
    const qint64 left = ScheduleRules::secondsLeft(m_startDate, QDateTime::currentDateTime());
    QLabel* line = panelUi->timerAlertLbl;
    line->setVisible(left >= 0 && m_startSeconds >= 0);
    line->setText(ScheduleRules::waitText(left));
    if (ScheduleRules::startIsDue(left, GeneralSettings::defaults().showTimerAnimated())) {
        // Spent whatever Record makes of it: a disabled button ignores the press.
        invalidateStartTimer();
        recordAction();
    }
}

QDateTime ScreenRecorderWindow::startDate() const
{
    return m_startTimer ? m_startDate : QDateTime();
}

void ScreenRecorderWindow::invalidateStartTimer()
{
    // Also from the timer's own tick: it goes once that has returned.
    if (m_startTimer) {
        m_startTimer->stop();
        m_startTimer->deleteLater();
    }
    m_startTimer = nullptr;
}

// The length ---------------------------------------------------------------------------------------

void ScreenRecorderWindow::setRecordDuration(qint64 seconds)
{
    m_recordDuration = seconds;
    QPushButton* button = panelUi->timeSettingBtn;
    RecordLengthLook::showLength(button, seconds);

    // Right to left from the schedule button's right edge; only x changes,
    // so Qt's frames serve as they are.
    const ScheduleRules::ToolButtonFrames frames = ScheduleRules::toolButtonFrames(
        QRectF(button->geometry()), button->sizeHint().width(), QRectF(panelUi->gobleSettingBtn->geometry()),
        QRectF(panelUi->filelistBtn->geometry()));
    button->setGeometry(frames.schedule.toRect());
    panelUi->gobleSettingBtn->setGeometry(frames.preferences.toRect());
    panelUi->filelistBtn->setGeometry(frames.fileList.toRect());
}

// The schedule window ------------------------------------------------------------------------------

void ScreenRecorderWindow::durationControlAction()
{
    hideTips();
    setWindowLevel(this, kModalPanelWindowLevel);
    RecordTimerWindow* schedule = RecordTimerWindow::window();
    setWindowLevel(schedule, kMainMenuWindowLevel);
    if (schedule->isVisible()) {
        schedule->hide();
        // The levels the window's own handlers would have put back.
        setWindowLevel(schedule, kNormalWindowLevel);
        setWindowLevel(this, kMainMenuWindowLevel);
        return;
    }

    const GeneralSettings& settings = GeneralSettings::defaults();
    schedule->setStartTI(settings.screenStartTimer());
    schedule->setDuration(settings.screenRecordDuration());
    schedule->setStartControlEnabed(true);
    // Midnight (0) is a start too.
    schedule->setStartControlOpened(m_startSeconds >= 0);
    schedule->setDurationControlOpened(m_recordDuration > 0);

    QPointer<ScreenRecorderWindow> self(this);
    schedule->setHander([self](qint64 start, qint64 length) {
        RecordTimerWindow* chosen = RecordTimerWindow::window();
        setWindowLevel(chosen, kNormalWindowLevel);
        if (self)
            setWindowLevel(self, kMainMenuWindowLevel);
        // A section switched off leaves the stored choice for next time.
        GeneralSettings& stored = GeneralSettings::defaults();
        if (length != -1)
            stored.setScreenRecordDuration(length);
        if (self)
            self->setRecordDuration(length);
        if (start != -1)
            stored.setScreenStartTimer(start);
        if (self)
            self->setStartSeconds(start);
        chosen->setDisapperHander(nullptr);
    });
    schedule->setDisapperHander([self] {
        // The window has hidden itself.
        RecordTimerWindow* closed = RecordTimerWindow::window();
        setWindowLevel(closed, kNormalWindowLevel);
        if (self)
            setWindowLevel(self, kMainMenuWindowLevel);
        closed->setDisapperHander(nullptr);
    });
    WindowMenuEntries::shared().addWindowsItem(schedule, platform::localized("Schedule Recording"));
    schedule->show();
    schedule->raise();
}

void ScreenRecorderWindow::hideScheduleWindow()
{
    if (RecordTimerWindow* schedule = RecordTimerWindow::loadedWindow())
        schedule->hide();
}

void ScreenRecorderWindow::endSchedule()
{
    hideScheduleWindow();
    invalidateStartTimer();
}

// Giving a schedule up -------------------------------------------------------------------------------

void ScreenRecorderWindow::cancelWithComplention(const std::function<void(bool)>& complention)
{
    if (scheduleCancelAsked()) {
        if (complention)
            complention(false);
        return;
    }
    scheduleCancelAsked() = true;
    setWindowLevel(this, kModalPanelWindowLevel);
    QPointer<ScreenRecorderWindow> self(this);
    presentGeneralAlert(
        {{kAlertWindowTitleKey, platform::localized("Note")},
         {kAlertWindowSubTitleKey, platform::localized("Are you sure to quit the schedule recording?")},
         {kAlertWindowCancelBtnKey, platform::localized("Cancel")},
         {kAlertWindowConfirmBtnKey, platform::localized("Exit")}},
        [self, complention](qint64 code) {
            if (complention)
                complention(code == FileNotFoundWindow::ConfirmCode);
            // The window stayed shown under the question; after a confirmed
            // exit its owner may have hidden it for good, so it is not shown
            // again here.
            if (self) {
                setWindowLevel(self, kMainMenuWindowLevel);
                if (self->m_settingWindow->isVisible())
                    self->m_settingWindow->raise();
            }
            scheduleCancelAsked() = false;
        });
}

} // namespace app
