// The home controller's other recorders: camera, audio and iOS device, and
// the finishing they share.

#include "app/home/ViewController.h"

#include "app/airplay/AirDevice.h"
#include "app/airplay/AirDeviceRecorderWindow.h"
#include "app/base/SNAnalytics.h"
#include "app/base/SnapwellModel.h"
#include "app/capture/XRAccessableTool.h"
#include "app/home/SNStatusBar.h"
#include "app/recorders/AlertActionWindow.h"
#include "app/recorders/RecorderSurroundings.h"
#include "app/recorders/VSAccessableGuideModel.h"
#include "app/recorders/VSAccessableGuideWindow.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localized.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace app {

QString ViewController::finishMovie(const QString& video, const QString& audio)
{
    const QString finalPath = RecordingFinisher(m_clock).nameSideBySide(video, audio).path;
    emit recordingFinished(finalPath);
    return finalPath;
}

QString ViewController::finishAudio(const QString& audio)
{
    // The list needs a file that exists: one that cannot move is listed where it is.
    const QString registered =
        RecordingFinisher(m_clock).finishSound(audio, SnapwellModel::shareModel().defaultRecordAudioFilePath());
    emit recordingFinished(registered);
    return registered;
}

void ViewController::closeRecorderWindow(QPointer<QWidget> window)
{
    if (!window)
        return;
    window->hide();
    platform::Dispatch::after(kRecorderCloseDelay, [window] {
        if (window) {
            window->close();
            delete window.data();
        }
    });
}

void ViewController::showSoundPageThen(void (ViewController::*road)())
{
    QPointer<ViewController> self(this);
    VSAccessableGuideWindow::window()->showWithGuide(kAudioSettingsGuidePage, true, [self, road] {
        if (self)
            (self.data()->*road)();
    });
}

void ViewController::cameraRecod()
{
    hiddenSubViews();
    if (const std::optional<unsigned> missing = XRAccessableTool::checkAccesssableForCameraRecord()) {
        VSAccessableGuideWindow::window()->showWithGuide(VSGuideAccessKindForId(*missing));
        return;
    }
    if (!XRAudioSettingPageShown()) {
        showSoundPageThen(&ViewController::cameraRecod);
        return;
    }
    if (m_recodeType & Camera)
        return;
    setRecodeType(m_recodeType | Camera);
    SNAnalytics::trackEvent(QStringLiteral("Record"), {{QStringLiteral("Type"), QStringLiteral("Camera")}});
    CameraRecorderWindow* recorder = CameraRecorderWindow::window();
    m_cameraRecorder = recorder;
    if (m_homeWindow)
        m_homeWindow->showMinimized();
    QPointer<ViewController> self(this);
    recorder->setComplention(
        [self](const QUrl& video, const QUrl& audio, const std::optional<platform::Error>&) {
            if (self)
                self->cameraRecorderFinished(video, audio);
        });
    recorder->setShowFilelistHandle([self] {
        if (self)
            self->openFilelistWindowWithRecodeType(Camera);
    });
    recorder->start();
}

void ViewController::cameraRecorderFinished(const QUrl& video, const QUrl& audio)
{
    QPointer<QWidget> recorder = m_cameraRecorder.data();
    m_cameraRecorder.clear();
    const QString moviePath = video.toLocalFile();
    if (!moviePath.isEmpty() && QFileInfo::exists(moviePath)) {
        finishMovie(moviePath, audio.toLocalFile());
        SNAnalyticsCameraRecord::defaultAnalytics().startPlay();
        SNAnalyticsCameraRecord::defaultAnalytics().finishedEvent();
        closeRecorderWindow(recorder);
        setRecodeType(m_recodeType & ~Camera);
        openFilelistWindowWithRecodeType(0);
        return;
    }
    closeRecorderWindow(recorder);
    setRecodeType(m_recodeType & ~Camera);
}

void ViewController::audioRecord()
{
    hiddenSubViews();
    if (!XRAccessableTool::checkAccessable(XRAccessableTool::Microphone)) {
        VSAccessableGuideWindow::window()->showWithGuide(VSGuideAccessKindForId(XRAccessableTool::Microphone));
        return;
    }
    if (!XRAudioSettingPageShown()) {
        showSoundPageThen(&ViewController::audioRecord);
        return;
    }
    if (m_recodeType & Audio)
        return;
    setRecodeType(m_recodeType | Audio);
    SNAnalytics::trackEvent(QStringLiteral("Record"), {{QStringLiteral("Type"), QStringLiteral("Audio")}});
    AudioRecorderWindow* recorder = AudioRecorderWindow::window();
    m_audioRecorder = recorder;
    if (m_homeWindow)
        m_homeWindow->showMinimized();
    QPointer<ViewController> self(this);
    recorder->setComplention([self](const QUrl&, const QUrl& audio, const std::optional<platform::Error>&) {
        if (self)
            self->audioRecorderFinished(audio);
    });
    recorder->setShowFilelistHandle([self] {
        if (self)
            self->openFilelistWindowWithRecodeType(Audio);
    });
    recorder->start();
}

void ViewController::audioRecorderFinished(const QUrl& audio)
{
    const QString soundPath = audio.toLocalFile();
    const bool kept = !soundPath.isEmpty() && QFileInfo::exists(soundPath);
    closeRecorderWindow(m_audioRecorder.data());
    setRecodeType(m_recodeType & ~Audio);
    m_audioRecorder.clear();
    if (!kept)
        return;
    finishAudio(soundPath);
    SNAnalyticsAudioRecord::defaultAnalytics().finishedEvent();
    openFilelistWindowWithRecodeType(0);
}

void ViewController::iOSRecod()
{
    if (const std::shared_ptr<AirDevice> sender = airDevice()) {
        SNAnalytics::trackEvent(QStringLiteral("Record"), {{QStringLiteral("Type"), QStringLiteral("Airplay")}});
        startAirDeviceRecording(sender);
        hiddenSubViews();
        return;
    }
    if (m_iOSDevice && enableiOSRecorder()) {
        startDeviceRecording();
        hiddenSubViews();
        return;
    }
    // No device: the tip under the device pop-up comes and goes with each press.
    if (m_alertWindow) {
        m_alertWindow->hidden();
        m_alertWindow.clear();
        return;
    }
    AlertActionWindow* tip = AlertActionWindow::window();
    tip->setAlertString(platform::localized("iOS device is not detected, please\ncheck AirPlay/USB connection."));
    tip->setMoreHander([] {
        QDesktopServices::openUrl(QUrl(platform::localized("https://www.vidlark.com") +
                                       QStringLiteral("/help/how-to-record-iphone-or-ipad-screen-with-airplay")));
    });
    QPointer<ViewController> self(this);
    tip->setHander([self] {
        if (self)
            self->m_alertWindow.clear();
    });
    tip->setToggleControl(m_ui->iOSRecordBtn);
    tip->showForView(m_ui->iOSDeviceBtn);
    m_alertWindow = tip;
}

void ViewController::startDeviceRecording()
{
    SNStatusBar::statusBar()->setIOSDeviceName(m_iOSDevice->localizedName());
    if (m_recodeType & IOSDevice)
        return;
    setRecodeType(m_recodeType | IOSDevice);
    SNAnalytics::trackEvent(QStringLiteral("Record"), {{QStringLiteral("Type"), QStringLiteral("iOS Device")},
                                                       {QStringLiteral("ModelID"), QString()}});
    if (RecordingStatusItem* item = RecorderSurroundings::statusItem())
        item->updateRecordTime(0, IOSDevice);
    DeviceRecorderWindow* recorder = DeviceRecorderWindow::window();
    m_deviceRecorder = recorder;
    if (m_homeWindow)
        m_homeWindow->showMinimized();
    QPointer<ViewController> self(this);
    recorder->setComplention([self](const QUrl& video, const QUrl&, const std::optional<platform::Error>&) {
        if (self)
            self->deviceRecorderFinished(video);
    });
    recorder->setShowFilelistHandle([self] {
        if (self)
            self->openFilelistWindowWithRecodeType(IOSDevice);
    });
    recorder->startWithDevice(m_iOSDevice);
}

void ViewController::deviceRecorderFinished(const QUrl& video)
{
    QPointer<QWidget> recorder = m_deviceRecorder.data();
    m_deviceRecorder.clear();
    const QString moviePath = video.toLocalFile();
    const bool kept = !moviePath.isEmpty() && QFileInfo::exists(moviePath);
    if (kept) {
        // The device's sound is inside the movie: nothing to join.
        finishMovie(moviePath, QString());
        SNAnalyticsiOSRecord::defaultAnalytics().startPlay();
        SNAnalyticsiOSRecord::defaultAnalytics().finishedEvent();
    }
    closeRecorderWindow(recorder);
    setRecodeType(m_recodeType & ~IOSDevice);
    if (kept)
        openFilelistWindowWithRecodeType(0);
}

void ViewController::startAirDeviceRecording(const std::shared_ptr<AirDevice>& sender)
{
    SNStatusBar::statusBar()->setIOSDeviceName(sender->name());
    if (m_recodeType & IOSDevice)
        return;
    setRecodeType(m_recodeType | IOSDevice);
    if (RecordingStatusItem* item = RecorderSurroundings::statusItem())
        item->updateRecordTime(0, IOSDevice);
    AirDeviceRecorderWindow* recorder = AirDeviceRecorderWindow::window();
    m_airDeviceRecorder = recorder;
    if (m_homeWindow)
        m_homeWindow->showMinimized();
    QPointer<ViewController> self(this);
    recorder->setComplention([self](const QUrl& video, const QUrl& audio, const std::optional<platform::Error>&) {
        if (self)
            self->airDeviceRecorderFinished(video, audio);
    });
    recorder->setShowFilelistHandle([self] {
        if (self)
            self->openFilelistWindowWithRecodeType(IOSDevice);
    });
    recorder->startWithDevice(sender);
}

void ViewController::airDeviceRecorderFinished(const QUrl& video, const QUrl& audio)
{
    // The window hides and closes itself; it is let go of a moment later.
    QPointer<ViewController> self(this);
    const QString moviePath = video.toLocalFile();
    if (moviePath.isEmpty() || !QFileInfo::exists(moviePath)) {
        platform::Dispatch::after(kRecorderCloseDelay, [self] {
            if (!self)
                return;
            self->setRecodeType(self->m_recodeType & ~IOSDevice);
            self->m_airDeviceRecorder.clear();
        });
        return;
    }
    finishMovie(moviePath, audio.toLocalFile());
    SNAnalyticsiOSRecord::defaultAnalytics().startPlay();
    SNAnalyticsiOSRecord::defaultAnalytics().finishedEvent();
    setRecodeType(m_recodeType & ~IOSDevice);
    openFilelistWindowWithRecodeType(0);
    platform::Dispatch::after(kRecorderCloseDelay, [self] {
        if (self)
            self->m_airDeviceRecorder.clear();
    });
}

} // namespace app
