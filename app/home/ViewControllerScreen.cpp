// The home controller's screen road: the checks before the screen recorder
// opens, the recorder's completion, and what the user sees while the
// recording is finished and after.

#include "app/home/ViewController.h"

#include "app/audio/AutoAudioCenter.h"
#include "app/base/SNAnalytics.h"
#include "app/base/SnapwellModel.h"
#include "app/capture/XRAccessableTool.h"
#include "app/home/RatePrompt.h"
#include "app/home/ViewControllerLogging.h"
#include "app/library/ExportProgressPanel.h"
#include "app/recorders/AlertActionWindow.h"
#include "app/recorders/RecorderSurroundings.h"
#include "app/recorders/VirtualAudioCheck.h"
#include "app/recorders/VSAccessableGuideModel.h"
#include "app/recorders/VSAccessableGuideWindow.h"
#include "app/settings/GeneralSettings.h"
#include "app/ui/FileNotFoundWindow.h"
#include "app/ui/ViewGeometry.h"
#include "app/ui/WindowLevel.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UserDefaults.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace app {

namespace {

// The start block's status: the microphone may be recorded, or not.
constexpr int kMicrophoneGranted = 100;
constexpr int kMicrophoneRefused = 5;

QString screenRoadPath(const QUrl& url)
{
    return url.isLocalFile() ? url.toLocalFile() : url.toString();
}

// The panel that follows a join, shown once the join starts: each finishing
// has its own, so that two at once both report.
class CombineProgress
{
public:
    void setProgress(float fraction)
    {
        if (!m_panel)
            m_panel = shownPanel();
        m_panel->setProgress(fraction);
    }

    void hide()
    {
        if (m_panel)
            m_panel->hide();
    }

private:
    // At the top centre of its screen's free area.
    static std::shared_ptr<ExportProgressPanel> shownPanel()
    {
        std::shared_ptr<ExportProgressPanel> panel = ExportProgressPanel::panel();
        panel->setTitleString(platform::localized("Process Video..."));
        setWindowLevel(panel.get(), kMainMenuWindowLevel);
        if (QScreen* screen = panel->screen() ? panel->screen() : QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            panel->move(area.left() + (area.width() - panel->width()) / 2, area.top());
        }
        panel->show();
        return panel;
    }

    std::shared_ptr<ExportProgressPanel> m_panel;
};

// The sound of a recording could not be joined to its picture: both stay,
// and the user learns where the sound is.
void tellSoundNotAdded(const QString& soundPath)
{
    FileNotFoundWindow* alert = FileNotFoundWindow::window();
    alert->updateInfoDict({
        {kAlertWindowTitleKey, platform::localized("Note")},
        {kAlertWindowSubTitleKey,
         platform::localized("The sound could not be added to the recording. It is kept in its own file: %1")
             .arg(soundPath)},
        {kAlertWindowConfirmBtnKey, platform::localized("OK")},
    });
    alert->setOperationHandle([](FileNotFoundWindow* shown, qint64) {
        setWindowLevel(shown, 0);
        shown->hide();
        shown->close();
    });
    setWindowLevel(alert, kMainMenuWindowLevel);
    alert->show();
    centerWindow(alert);
    alert->raise();
}

} // namespace

void ViewController::screenRecord()
{
    hiddenSubViews();
    GeneralSettings::defaults().setRegistShortCuts(true);

    QPointer<ViewController> self(this);
    const bool soundReady = VirtualAudioCheck::ensure([self] {
        if (self)
            self->continueScreenRecord();
    });
    if (soundReady)
        continueScreenRecord();
}

void ViewController::continueScreenRecord()
{
    m_needResetAudioConfig = true;
    QPointer<ViewController> self(this);
    XRAccessableTool::checkAccessableForScreenRecordWithCompletion([self](std::optional<unsigned> missing) {
        if (!self)
            return;
        if (missing) {
            VSAccessableGuideWindow::window()->showWithGuide(VSGuideAccessKindForId(*missing));
            return;
        }
        if (!XRAudioSettingPageShown()) {
            self->showSoundPageThen(&ViewController::continueScreenRecord);
            return;
        }
        self->startScreenRecording(XRAccessableTool::checkAccessable(XRAccessableTool::Microphone)
                                       ? kMicrophoneGranted
                                       : kMicrophoneRefused);
    });
}

void ViewController::startScreenRecording(int status)
{
    if (m_recodeType & Screen)
        return;
    SNAnalytics::trackEvent(QStringLiteral("Record"), {{QStringLiteral("Type"), QStringLiteral("Dedudo")}});
    setRecodeType(m_recodeType | Screen);

    ScreenRecorderWindow* recorder = ScreenRecorderWindow::window();
    m_screenRecorder = recorder;
    recorder->setIsHaveAudioPrivity(status != kMicrophoneRefused);
    if (m_homeWindow)
        m_homeWindow->showMinimized();
    QPointer<ViewController> self(this);
    recorder->setComplention(
        [self](const QUrl& video, const QUrl& audio, const std::optional<platform::Error>&) {
            if (self)
                self->screenRecorderFinished(video, audio);
        });
    recorder->start();
    recorder->setShowFileListHandle([self] {
        if (!self)
            return;
        // The list stands in for the recorder: the screen bit stays set
        // until the list closes and gives the recorder back.
        self->closeScreenRecorder();
        platform::Dispatch::after(kFilelistDelay, [self] {
            if (self)
                self->openFilelistWindowWithRecodeType(Screen);
        });
    });
    SnapwellModel::shareModel().setIsScreenRecording(true);
}

void ViewController::screenRecorderFinished(const QUrl& video, const QUrl& audio)
{
    SnapwellModel::shareModel().setIsScreenRecording(false);
    auto progress = std::make_shared<CombineProgress>();
    ++m_runningCombines;
    QPointer<ViewController> self(this);
    RecordingFinisher(m_clock).finish(
        screenRoadPath(video), screenRoadPath(audio),
        [progress](float fraction) { progress->setProgress(fraction); },
        [self, progress](const RecordingFinisher::Result& result) {
            progress->hide();
            if (!self)
                return;
            --self->m_runningCombines;
            self->finishScreenRecording(result);
        });
}

void ViewController::finishScreenRecording(const RecordingFinisher::Result& result)
{
    if (result.path.isEmpty()) {
        closeScreenRecorder();
        setRecodeType(m_recodeType & ~Screen);
        return;
    }
    if (result.error)
        tellSoundNotAdded(result.soundPath);
    SNAnalyticsScreenRecord::defaultAnalytics().startPlay();
    SNAnalyticsScreenRecord::defaultAnalytics().finishedEvent();
    emit recordingFinished(result.path);

    closeScreenRecorder();
    setRecodeType(m_recodeType & ~Screen);
    openFilelistWindowWithRecodeType(0);
    checkRating();
}

void ViewController::checkRating()
{
    SnapwellModel& model = SnapwellModel::shareModel();
    RatePrompt* prompt = RatePrompt::ratePrompt();
    int count = model.screenRecordCount();
    if (prompt && prompt->isBigVersionUpdate()) {
        prompt->clearAllStatus();
        count = 1;
    } else {
        ++count;
    }
    model.setScreenRecordCount(count);
    const QDateTime now = m_clock();
    if (count == 1)
        model.setFirstScreenRecordDate(now);
    const qint64 elapsed = model.firstScreenRecordDate().secsTo(now);
    if (prompt && ((elapsed <= kRatingGraceSeconds && count > 2) || elapsed >= kRatingGraceSeconds))
        prompt->checkAndShow();
}

void ViewController::openFilelistWindowWithRecodeType(int recodeType)
{
    if (!m_filelistKind)
        m_filelistKind = recodeType;
    emit filelistRequested(recodeType);
    m_needResetAudioConfig = false;
    if (m_filelistOpener) {
        QPointer<ViewController> self(this);
        m_filelistOpener(*m_filelistKind, [self] {
            if (self)
                self->filelistClosed();
        });
        windowStatusUpdate();
        return;
    }
    const QString folder = SnapwellModel::shareModel().defaultRecordFilePath();
    if (m_folderOpener)
        m_folderOpener(folder);
    else
        qCInfo(lcViewController).noquote() << "the recordings are in" << folder;
    filelistClosed();
}

void ViewController::filelistClosed()
{
    // The list may report its closing again after the one that counted.
    if (!m_filelistKind)
        return;
    const int kind = *m_filelistKind;
    m_filelistKind.reset();
    if (kind == Screen) {
        setRecodeType(m_recodeType & ~Screen);
        screenRecord();
    }
    windowStatusUpdate();
}

void ViewController::closeScreenRecorder()
{
    QPointer<QWidget> recorder = m_screenRecorder.data();
    m_screenRecorder.clear();
    closeRecorderWindow(recorder);
}

bool ViewController::countdownRuns() const
{
    const RecordingStatusItem* item = RecorderSurroundings::statusItem();
    return item && item->isTimerView();
}

void ViewController::pauseScreenRecording()
{
    if (m_screenRecorder)
        m_screenRecorder->pauseAction();
}

void ViewController::stopScreenRecording()
{
    if (m_screenRecorder && !countdownRuns())
        m_screenRecorder->finishWithComplention(nullptr);
}

void ViewController::startScreenRecordingKey()
{
    if (m_screenRecorder && !countdownRuns())
        m_screenRecorder->recordAction();
}

} // namespace app
