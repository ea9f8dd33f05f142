#include "app/capture/XRAccessableTool.h"

#include "app/capture/ScreenRecordAccessable.h"
#include "platform/display/WindowList.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/CaptureDevice.h"
#include "platform/ui/PrivacySettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QVersionNumber>

#include <mutex>

namespace app {

namespace {

platform::UserDefaults& defaults()
{
    return platform::UserDefaults::standardUserDefaults();
}

unsigned cameraStatus()
{
    const QFileInfoList nodes =
        QDir(QStringLiteral("/dev")).entryInfoList({QStringLiteral("video*")}, QDir::System);
    if (nodes.isEmpty())
        return XRAccessableTool::Authorized; // nothing to deny
    for (const QFileInfo& node : nodes) {
        if (node.isReadable())
            return XRAccessableTool::Authorized;
    }
    return XRAccessableTool::Denied;
}

unsigned microphoneStatus()
{
    return platform::media::CaptureDeviceRegistry::soundServerAnswers() ? XRAccessableTool::Authorized
                                                                        : XRAccessableTool::Denied;
}

} // namespace

int XRAccessableTool::compareVersions(const QString& a, const QString& b)
{
    return QVersionNumber::compare(QVersionNumber::fromString(a), QVersionNumber::fromString(b));
}

void XRAccessableTool::updateVersionMarker(const QString& runningVersion)
{
    static std::once_flag once;
    std::call_once(once, [&] {
        const QString running =
            runningVersion.isEmpty() ? platform::Bundle::mainBundle().shortVersionString() : runningVersion;
        const QString stored = defaults().stringForKey(kCurrentVersionKey);
        if (stored.isEmpty()) {
            defaults().setObject(running, kCurrentVersionKey);
            defaults().setBool(true, kIsNewUserKey);
            defaults().synchronize();
        } else if (compareVersions(stored, running) < 0) {
            defaults().setObject(running, kCurrentVersionKey);
            defaults().setBool(false, kIsNewUserKey);
            defaults().synchronize();
        }
    });
}

unsigned XRAccessableTool::checkAuthStatus(unsigned kind)
{
    switch (kind) {
    case Microphone:
        return microphoneStatus();
    case Camera:
        return cameraStatus();
    case ScreenRecording:
        return unsigned(defaults().integerForKey(kScreenStatusKey));
    default:
        return NotDetermined;
    }
}

bool XRAccessableTool::checkAccessable(unsigned kind)
{
    return kind <= ScreenRecording && checkAuthStatus(kind) == Authorized;
}

bool XRAccessableTool::isFirstCheckAccessableForScreen()
{
    return defaults().integerForKey(kScreenStatusKey) == 0;
}

void XRAccessableTool::checkAuthStatusForScreenWithCompletion(std::function<void(unsigned)> completion)
{
    ScreenRecordAccessable::checkRealTimeAccessableForScreenRecordWithComplention([completion](bool granted) {
        const unsigned status = granted ? Authorized : Denied;
        defaults().setInteger(status, kScreenStatusKey);
        defaults().synchronize();
        if (completion)
            completion(status);
    });
}

void XRAccessableTool::checkAccessableForScreenWithCompletion(std::function<void(bool)> completion)
{
    checkAuthStatusForScreenWithCompletion([completion](unsigned status) {
        if (completion)
            completion(status == Authorized);
    });
}

void XRAccessableTool::requestAccessable(unsigned kind, std::function<void(bool)> completion)
{
    if (kind == ScreenRecording) {
        checkAccessableForScreenWithCompletion(std::move(completion));
        return;
    }
    if (kind > ScreenRecording)
        return;
    // There is nobody to ask on Linux: the answer is what trying gives.
    if (completion)
        completion(checkAuthStatus(kind) == Authorized);
}

void XRAccessableTool::gotoSystemPreferenceSetting(unsigned kind)
{
    switch (kind) {
    case Microphone:
        platform::openPrivacySettings(platform::PrivacyPane::Microphone);
        break;
    case Camera:
        platform::openPrivacySettings(platform::PrivacyPane::Camera);
        break;
    case ScreenRecording:
        platform::openPrivacySettings(platform::PrivacyPane::ScreenCapture);
        break;
    default:
        break;
    }
}

void XRAccessableTool::relaunchApp()
{
    QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
    QCoreApplication::quit();
}

bool XRAccessableTool::checkAccessableForScreen()
{
    for (const platform::WindowInfo& window :
         platform::WindowList::windows(platform::WindowList::Option::OnScreenOnly)) {
        if (window.name.isEmpty())
            return false;
    }
    return true;
}

void XRAccessableTool::authForScreen()
{
    // X11 asks nobody before a grab, so there is nothing to announce.
}

void XRAccessableTool::checkAccessableForScreenRecordWithCompletion(
    std::function<void(std::optional<unsigned>)> completion)
{
    auto answer = [completion](std::optional<unsigned> kind) {
        if (completion)
            completion(kind);
    };
    if (!checkAccessable(Camera))
        return answer(Camera);
    if (!checkAccessable(Microphone))
        return answer(Microphone);
    checkAccessableForScreenWithCompletion([answer](bool granted) {
        answer(granted ? std::nullopt : std::optional<unsigned>(ScreenRecording));
    });
}

std::optional<unsigned> XRAccessableTool::checkAccesssableForCameraRecord()
{
    if (!checkAccessable(Camera))
        return Camera;
    if (!checkAccessable(Microphone))
        return Microphone;
    return std::nullopt;
}

bool XRAccessableTool::isNewUser()
{
    const QString stored = defaults().stringForKey(kCurrentVersionKey);
    if (!stored.isEmpty() && compareVersions(QStringLiteral("1.4.3"), stored) == 0)
        return !defaults().objectForKey(kClickNumKey).isValid();
    return defaults().boolForKey(kIsNewUserKey);
}

bool XRAllAccessGranted()
{
    return XRAccessableTool::checkAccessable(XRAccessableTool::Camera) &&
           XRAccessableTool::checkAccessable(XRAccessableTool::Microphone) &&
           XRAccessableTool::checkAccessable(XRAccessableTool::ScreenRecording);
}

} // namespace app
