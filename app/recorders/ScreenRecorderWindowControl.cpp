// The screen recorder's control bar, time displays, countdown hints, pause
// and resume, and the recorded window's disappearance.

#include "app/recorders/ScreenRecorderWindow.h"

#include "ui_RecordControlWindow.h"
#include "ui_ScreenRecorderWindow.h"

#include "app/base/KeyNames.h"
#include "app/capture/ScreenRecorder.h"
#include "app/recorders/RecorderSurroundings.h"
#include "app/recorders/RecordingControlRules.h"
#include "app/recorders/SelectRectView.h"
#include "app/recorders/TimerView.h"
#include "app/settings/GeneralSettings.h"
#include "app/ui/BasePopView.h"
#include "app/ui/ClosedAlertWindow.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/UiImages.h"
#include "platform/foundation/Dispatch.h"

#include <QLabel>
#include <QPushButton>

namespace app {

namespace {

// At most one window-closed alert for the whole program.
QPointer<ClosedAlertWindow>& recorderClosedAlert()
{
    static QPointer<ClosedAlertWindow> alert;
    return alert;
}

void setRecorderStatusPausing(bool pausing)
{
    if (RecordingStatusItem* item = RecorderSurroundings::statusItem())
        item->setScreenPausing(pausing);
}

} // namespace

void ScreenRecorderWindow::setIsPausing(bool pausing)
{
    m_isPausing = pausing;
    setRecorderStatusPausing(pausing);
    controlUi->rcPauseBtn->setIcon(UiImages::icon(pausing ? QStringLiteral("record_btn_resume_36.pdf")
                                                          : QStringLiteral("record_btn_pause_36.pdf")));
}

void ScreenRecorderWindow::setEnableControl(bool enable)
{
    m_enableControl = enable;
    controlUi->rcPauseBtn->setEnabled(enable);
    controlUi->rcStartBtn->setEnabled(enable);
}

void ScreenRecorderWindow::updateTimeLine()
{
    const QString text =
        RecordingControlRules::timeText(m_recorder ? m_recorder->duration() : 0.0f, m_recordDuration);
    timeLbl()->setText(text);
    controlUi->rcTimeLbl->setText(text);
}

void ScreenRecorderWindow::updateControlWindowFrame()
{
    updateControlWindowFrameWithCropRect(cropRect());
}

void ScreenRecorderWindow::updateControlWindowFrameWithCropRect(const QRectF& rect)
{
    QWidget* bar = m_recordControlWindow.get();
    const QSizeF barSize(bar->size());
    const std::optional<QPointF> origin = RecordingControlRules::controlBarOrigin(
        rect, windowSizeF(), barSize, recordTypePop()->indexOfSelected() == 0);
    if (!origin) {
        bar->hide();
        return;
    }
    // From the window's y-up points to Qt's global position of the bar's top-left corner.
    const QPoint topLeft =
        geometry().topLeft() + QPointF(origin->x(), height() - origin->y() - barSize.height()).toPoint();
    bar->move(topLeft);
}

AttributedString ScreenRecorderWindow::timerAlertTitle(bool pause) const
{
    const GeneralSettings& settings = GeneralSettings::defaults();
    return RecordingControlRules::hintLine(shortcutDisplayText(pause ? settings.pausingCuts() : settings.stopCuts()), pause);
}

// Pause and resume -------------------------------------------------------------------------------

void ScreenRecorderWindow::pauseAction()
{
    hideTips();
    if (!isRecording())
        return;
    if (!m_isPausing) {
        pauseEngine(false);
        return;
    }
    if (m_timerView && m_timerView->isVisable()) {
        // Pause during a resume countdown: the recording stays paused.
        cancelTimerView();
        return;
    }
    cancelTimerView();
    if (!GeneralSettings::defaults().showTimerAnimated()) {
        resumeEngine();
        return;
    }
    m_timerView = TimerView::view();
    m_timerView->setShowStatusBarIcon(true);
    m_timerView->setSeconds(3);
    if (RecordingStatusItem* item = RecorderSurroundings::statusItem())
        item->setIsTimerView(true);
    QPointer<ScreenRecorderWindow> self(this);
    m_timerView->setHander([self] {
        platform::Dispatch::after(1, [self] {
            if (self && self->m_recorder && self->m_isPausing)
                self->resumeEngine();
        });
    });
    platform::Dispatch::after(3, [] {
        if (RecordingStatusItem* item = RecorderSurroundings::statusItem())
            item->setIsTimerView(false);
    });
    m_timerView->showInView(this, cropRect());
    m_timerView->setAttributedAlertString(timerAlertTitle(true));
    m_timerView->setSubAttributeString(timerAlertTitle(false));
    m_timerView->startTimer();
}

void ScreenRecorderWindow::pauseRecording()
{
    if (isRecording() && !m_isPausing)
        pauseEngine(false);
}

void ScreenRecorderWindow::resumeRecording()
{
    if (isRecording() && m_isPausing)
        resumeEngine();
}

void ScreenRecorderWindow::pauseEngine(bool byDisappearance)
{
    m_recorder->pauseRecording();
    m_pausedByDisappearance = byDisappearance;
    setIsPausing(true);
}

void ScreenRecorderWindow::resumeEngine()
{
    m_recorder->resumeRecording();
    m_pausedByDisappearance = false;
    setIsPausing(false);
}

// The recorded window of a window capture disappeared (visible false) or
// shows again. Only a pause that the disappearance made is undone when it
// comes back: a pause of the user's own stays.
void ScreenRecorderWindow::windowVisibilityChanged(bool visible)
{
    QPointer<ClosedAlertWindow>& alert = recorderClosedAlert();
    if (visible) {
        if (alert) {
            alert->setHander(nullptr);
            alert->hidden();
            alert = nullptr;
        }
        if (m_pausedByDisappearance && m_recorder->isPaused())
            resumeEngine();
        return;
    }
    if (ClosedAlertWindow::didChooseContinue())
        return;
    pauseEngine(true);
    if (ClosedAlertWindow::didChoosePause())
        return;
    if (alert)
        alert->hidden();
    alert = ClosedAlertWindow::window();
    QPointer<ScreenRecorderWindow> self(this);
    alert->setHander([self](int result) {
        if (self && result == ClosedAlertWindow::ResumeResult && self->m_recorder)
            self->resumeEngine();
    });
    alert->show();
}

// Touch bar ------------------------------------------------------------------------------------------

platform::TouchBar* ScreenRecorderWindow::touchBar()
{
    if (!m_touchBar)
        m_touchBar = makeTouchBar();
    return m_touchBar.get();
}

std::unique_ptr<platform::TouchBar> ScreenRecorderWindow::makeTouchBar()
{
    auto bar = std::make_unique<platform::TouchBar>();
    bar->setDelegate(this);
    bar->setDefaultItemIdentifiers({kTouchBarItemIdentifier});
    return bar;
}

std::unique_ptr<platform::TouchBarItem> ScreenRecorderWindow::makeItemForIdentifier(platform::TouchBar&,
                                                                                    const QString& identifier)
{
    if (identifier != kTouchBarItemIdentifier)
        return nullptr;
    setLayer(ui->tb_recordBtn, Layer{QColor(74, 75, 77), 4, 0, {}});
    return std::make_unique<platform::TouchBarItem>(identifier, ui->recordTouchBar);
}

} // namespace app
