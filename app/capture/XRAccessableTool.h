#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace app {

// Whether recording may use the microphone, the camera and the screen.
// Linux keeps no permission database, so each kind is judged by trying:
// the microphone when the sound server answers, the camera when a video
// device node can be read (no camera at all denies nothing), the screen by
// the live probe's last answer, stored under "screenAccessAuthorizationStatus".
// Also keeps the first-run marker. Main thread only.
class XRAccessableTool
{
public:
    enum Kind : unsigned { Microphone = 0, Camera = 1, ScreenRecording = 2 };
    enum Status : unsigned { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

    static inline const QString kScreenStatusKey = QStringLiteral("screenAccessAuthorizationStatus");
    static inline const QString kCurrentVersionKey = QStringLiteral("XRCurrentVersion");
    static inline const QString kIsNewUserKey = QStringLiteral("isNewUser");
    static inline const QString kClickNumKey = QStringLiteral("kAccessableClickNum");

    static unsigned checkAuthStatus(unsigned kind);
    static bool checkAccessable(unsigned kind);
    static bool isFirstCheckAccessableForScreen();
    static void checkAuthStatusForScreenWithCompletion(std::function<void(unsigned status)> completion);
    static void checkAccessableForScreenWithCompletion(std::function<void(bool granted)> completion);
    static void requestAccessable(unsigned kind, std::function<void(bool granted)> completion);
    static void gotoSystemPreferenceSetting(unsigned kind);
    static void relaunchApp();
    static bool checkAccessableForScreen();
    static void authForScreen();

    // The first missing permission before a screen recording, in the order
    // camera, microphone, screen; nullopt when all are granted. The screen
    // is judged by the live probe alone, a new user's too: this system asks
    // nobody before a program records the screen, so there is no permission
    // to send a new user to unless grabbing the screen fails.
    static void checkAccessableForScreenRecordWithCompletion(
        std::function<void(std::optional<unsigned> missingKind)> completion);
    static std::optional<unsigned> checkAccesssableForCameraRecord();
    static bool isNewUser();

    // The version marker: the first start of this installation sets
    // "isNewUser", the first start of a later version clears it. Runs once
    // per process, early in the launch.
    static void updateVersionMarker(const QString& runningVersion = QString());

    // Numeric comparison of version texts ("1.10" is newer than "1.9").
    static int compareVersions(const QString& a, const QString& b);
};

// Camera, microphone and screen recording all granted (the screen by its
// stored status only; nothing is probed).
bool XRAllAccessGranted();

} // namespace app
