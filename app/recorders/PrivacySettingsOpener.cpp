#include "app/recorders/PrivacySettingsOpener.h"

#include "app/capture/XRAccessableTool.h"
#include "app/ui/FileNotFoundWindow.h"
#include "app/ui/WindowPresentation.h"
#include "platform/foundation/Localized.h"
#include "platform/ui/PrivacySettings.h"

#include <QPointer>

namespace app {

namespace {

platform::PrivacyPane privacyPaneForKind(quint64 kind)
{
    switch (kind) {
    case XRAccessableTool::Microphone:
        return platform::PrivacyPane::Microphone;
    case XRAccessableTool::Camera:
        return platform::PrivacyPane::Camera;
    default:
        return platform::PrivacyPane::ScreenCapture;
    }
}

// What to check when the desktop has no settings program to show the
// permission in.
const char* noSettingsAdvice(quint64 kind)
{
    switch (kind) {
    case XRAccessableTool::Microphone:
        return "This desktop has no settings program to open. Please check that the sound server (PulseAudio "
               "or PipeWire) is running and that your microphone is not muted there.";
    case XRAccessableTool::Camera:
        return "This desktop has no settings program to open. Please check that you may use the video device "
               "(/dev/video*), for example as a member of the \"video\" group.";
    default:
        return "This desktop has no settings program to open. Please check that the display server lets "
               "Vidlark Dedudo read the screen: recording needs an X11 session.";
    }
}

} // namespace

void openPrivacySettingsOrAdvise(QWidget* host, quint64 kind)
{
    if (platform::openPrivacySettings(privacyPaneForKind(kind)))
        return;
    FileNotFoundWindow* alert = FileNotFoundWindow::window();
    alert->updateInfoDict(
        {{kAlertWindowTitleKey, platform::localized("The privacy settings could not be opened")},
         {kAlertWindowSubTitleKey, platform::localized(noSettingsAdvice(kind))},
         {kAlertWindowConfirmBtnKey, platform::localized("OK")}});
    QPointer<QWidget> owner(host);
    alert->setOperationHandle([owner](FileNotFoundWindow* shown, qint64) {
        WindowPresentation::endSheet(owner, shown);
        shown->close();
    });
    WindowPresentation::beginSheet(host, alert);
}

} // namespace app
