// The home controller's other recorders: camera, audio and iOS device, and
// the finishing they share. The audio window is not in this build, so its
// entry only logs.

#include "app/home/ViewController.h"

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

void ViewController::cameraRecod()
{
    hiddenSubViews();
    if (const std::optional<unsigned> missing = XRAccessableTool::checkAccesssableForCameraRecord()) {
        VSAccessableGuideWindow::window()->showWithGuide(VSGuideAccessKindForId(*missing));
        return;
    }
    if (!XRAudioSettingPageShown()) {
        VSAccessableGuideWindow::window()->showWithGuide(kAudioSettingsGuidePage);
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
    logNotBuilt("the audio recorder window");
}

void ViewController::iOSRecod()
{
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

} // namespace app
