// The home controller's screen road: the checks before the screen recorder
// opens, the recorder's completion, the mux and the finished recording.

#include "app/home/ViewController.h"

#include "app/audio/AutoAudioCenter.h"
#include "app/base/SNAnalytics.h"
#include "app/base/SnapwellModel.h"
#include "app/capture/AVCombiner.h"
#include "app/capture/XRAccessableTool.h"
#include "app/home/RatePrompt.h"
#include "app/home/ViewControllerLogging.h"
#include "app/library/ExportProgressPanel.h"
#include "app/recorders/AlertActionWindow.h"
#include "app/recorders/RecorderSurroundings.h"
#include "app/recorders/SystemAlertWindow.h"
#include "app/recorders/VSAccessableGuideModel.h"
#include "app/recorders/VSAccessableGuideWindow.h"
#include "app/settings/GeneralSettings.h"
#include "app/ui/FileNotFoundWindow.h"
#include "app/ui/ViewGeometry.h"
#include "app/ui/WindowLevel.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/FileReplacement.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/MediaAsset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace app {

namespace {

// The guide's page for the sound settings.
constexpr quint64 kAudioSettingsGuidePage = 3;
// The start block's status: the microphone may be recorded, or not.
constexpr int kMicrophoneGranted = 100;
constexpr int kMicrophoneRefused = 5;

QString screenRoadPath(const QUrl& url)
{
    return url.isLocalFile() ? url.toLocalFile() : url.toString();
}

// The mux's panel sits at the top centre of its screen's free area.
void placeCombinePanel(QWidget* panel)
{
    QScreen* screen = panel->screen() ? panel->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    panel->move(area.left() + (area.width() - panel->width()) / 2, area.top());
}

bool carriesSound(const QString& path)
{
    const std::optional<platform::media::MediaAsset> asset = platform::media::MediaAsset::open(path);
    return asset && !asset->tracksWithMediaType(platform::media::MediaType::Audio).isEmpty();
}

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

    platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
    const bool driverReady =
        !CaptureDevices::audioDevices().isEmpty() && AutoAudioCenter::defaultCenter().hasVidlarkDriver();
    if (!driverReady && SystemAlertWindow::canPopWindow() && defaults.integerForKey(kSoundGuideAlertKey) != 1) {
        if (SystemAlertWindow* alert = SystemAlertWindow::window()) {
            alert->setHander([](int code) {
                if (code == 0)
                    AutoAudioCenter::installPlgins();
                platform::UserDefaults& answered = platform::UserDefaults::standardUserDefaults();
                answered.setInteger(1, kSoundGuideAlertKey);
                answered.synchronize();
            });
            alert->show();
            return;
        }
    }

    QPointer<ViewController> self(this);
    XRAccessableTool::checkAccessableForScreenRecordWithCompletion([self](std::optional<unsigned> missing) {
        if (!self)
            return;
        if (missing) {
            VSAccessableGuideWindow::window()->showWithGuide(VSGuideAccessKindForId(*missing));
            return;
        }
        if (!XRAudioSettingPageShown()) {
            VSAccessableGuideWindow::window()->showWithGuide(kAudioSettingsGuidePage);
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
        self->closeScreenRecorder();
        // The list cannot stand in for the recorder here and give the screen
        // bit back when it closes, so the bit goes with the recorder.
        self->setRecodeType(self->m_recodeType & ~Screen);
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
    const QString moviePath = screenRoadPath(video);
    if (moviePath.isEmpty() || !QFileInfo::exists(moviePath)) {
        closeScreenRecorder();
        setRecodeType(m_recodeType & ~Screen);
        return;
    }
    QPointer<ViewController> self(this);
    combineVideo(video, audio, [self, video, audio](const QString& output, const std::optional<platform::Error>& error) {
        if (self)
            self->finishScreenRecording(video, audio, output, error);
    });
}

void ViewController::combineVideo(const QUrl& video, const QUrl& audio, CombineComplention complention)
{
    const QString audioPath = screenRoadPath(audio);
    if (audioPath.isEmpty() || !QFileInfo::exists(audioPath)) {
        complention(QString(), std::nullopt);
        return;
    }
    // Each mux has a panel and a combiner of its own, so that two at once
    // both report.
    std::shared_ptr<ExportProgressPanel> panel = ExportProgressPanel::panel();
    panel->setTitleString(platform::localized("Process Video..."));
    setWindowLevel(panel.get(), kMainMenuWindowLevel);
    placeCombinePanel(panel.get());
    panel->show();

    ++m_runningCombines;
    QPointer<ViewController> self(this);
    AVCombiner::create()->combineWithVideoPath(
        screenRoadPath(video), audioPath, true, AVCombiner::kPresetPassthrough,
        [panel](float fraction) { panel->setProgress(fraction); },
        [self, panel, complention](const QString& output, const std::optional<platform::Error>& error) {
            if (self)
                --self->m_runningCombines;
            // The combiner leaves out a sound it cannot read; that sound
            // was not added, and its file must not be taken for joined.
            if (!error && !carriesSound(output))
                complention(output, platform::Error::make(QStringLiteral("ViewController"), -1,
                                                          QStringLiteral("the sound file could not be read")));
            else
                complention(output, error);
            panel->hide();
        });
}

void ViewController::finishScreenRecording(const QUrl& video, const QUrl& audio, const QString& output,
                                           const std::optional<platform::Error>& error)
{
    const QString name = finalName(m_clock());
    const QString videoPath = screenRoadPath(video);
    const QString audioPath = screenRoadPath(audio);
    QString finalPath;
    if (!error && !output.isEmpty()) {
        finalPath = moveToFinalName(output, name);
        QFile::remove(videoPath);
        if (!audioPath.isEmpty())
            QFile::remove(audioPath);
    } else {
        finalPath = moveToFinalName(videoPath, name);
        const QString soundPath = audioPath.isEmpty() ? QString() : moveToFinalName(audioPath, name);
        if (!output.isEmpty())
            QFile::remove(output);
        if (error) {
            qCWarning(lcViewController).noquote() << "the sound was not added to" << finalPath << "-"
                                                  << error->message();
            tellSoundNotAdded(soundPath);
        }
    }
    SNAnalyticsScreenRecord::defaultAnalytics().startPlay();
    SNAnalyticsScreenRecord::defaultAnalytics().finishedEvent();
    emit recordingFinished(finalPath);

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
    m_filelistOpen = true;
    emit filelistRequested(recodeType);
    if (m_filelistOpener) {
        QPointer<ViewController> self(this);
        m_filelistOpener(recodeType, [self] {
            if (!self)
                return;
            self->m_filelistOpen = false;
            self->windowStatusUpdate();
        });
        windowStatusUpdate();
        return;
    }
    const QString folder = SnapwellModel::shareModel().defaultRecordFilePath();
    if (m_folderOpener)
        m_folderOpener(folder);
    else
        qCInfo(lcViewController).noquote() << "the recordings are in" << folder;
    m_filelistOpen = false;
    windowStatusUpdate();
}

void ViewController::closeScreenRecorder()
{
    QPointer<ScreenRecorderWindow> recorder = m_screenRecorder;
    m_screenRecorder.clear();
    if (!recorder)
        return;
    recorder->hide();
    platform::Dispatch::after(kRecorderCloseDelay, [recorder] {
        if (recorder) {
            recorder->close();
            delete recorder.data();
        }
    });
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

QString ViewController::finalName(const QDateTime& time)
{
    return QStringLiteral("Vidlark ") + time.toString(QStringLiteral("yyyy-MM-dd_HHmmss"));
}

QString ViewController::moveToFinalName(const QString& path, const QString& name)
{
    if (path.isEmpty())
        return path;
    const QFileInfo info(path);
    const QString target =
        info.dir().filePath(info.suffix().isEmpty() ? name : name + QLatin1Char('.') + info.suffix());
    if (const auto error = platform::moveFileWithoutReplacing(path, target)) {
        qCInfo(lcViewController).noquote() << path << "keeps its name:" << error->message();
        return path;
    }
    return target;
}

} // namespace app
