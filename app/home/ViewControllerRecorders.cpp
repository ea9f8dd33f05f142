// The home controller's other recorders: camera, audio and iOS device. Their
// windows are not in this build, so their entries only log; the finishing
// rules they will call are here.

#include "app/home/ViewController.h"

#include "app/base/SnapwellModel.h"
#include "app/home/ViewControllerLogging.h"
#include "app/recorders/AlertActionWindow.h"
#include "platform/foundation/FileReplacement.h"
#include "platform/foundation/Localized.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace app {

QString ViewController::finishMovie(const QString& video, const QString& audio)
{
    const QString name = finalName(m_clock());
    const QString finalPath = moveToFinalName(video, name);
    if (!audio.isEmpty())
        moveToFinalName(audio, name);
    emit recordingFinished(finalPath);
    return finalPath;
}

QString ViewController::finishAudio(const QString& audio)
{
    const QString name = QStringLiteral("Vidlark %1.%2")
                             .arg(m_clock().toString(QStringLiteral("yyyyMMddHHmmss")), QFileInfo(audio).suffix());
    const QString target = QDir(SnapwellModel::shareModel().defaultRecordAudioFilePath()).filePath(name);
    QString registered = target;
    if (const auto error = platform::moveFileWithoutReplacing(audio, target)) {
        // The list needs a file that exists: the recording stays listed where it is.
        qCInfo(lcViewController).noquote() << audio << "stays where it is:" << error->message();
        registered = audio;
    }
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
