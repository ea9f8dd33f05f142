// The home controller's other recorders: camera, audio and iOS device. Their
// windows are not in this build, so their entries only log; the finishing
// they will call is here.

#include "app/home/ViewController.h"

#include "app/base/SnapwellModel.h"
#include "app/recorders/AlertActionWindow.h"
#include "platform/foundation/Localized.h"

#include <QDesktopServices>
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

void ViewController::cameraRecod()
{
    hiddenSubViews();
    logNotBuilt("the camera recorder window");
}

void ViewController::audioRecord()
{
    hiddenSubViews();
    logNotBuilt("the audio recorder window");
}

void ViewController::iOSRecod()
{
    if (m_iOSDevice) {
        hiddenSubViews();
        logNotBuilt("the device recorder window");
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

} // namespace app
