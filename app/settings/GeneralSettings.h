#pragma once

#include "app/audio/AudioCaptureDevice.h"
#include "app/audio/TJAudioDevice.h"
#include "platform/display/HotKeys.h"

#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <array>
#include <optional>

namespace app {

// The recorders' preferences: one dictionary, stored whole in the user store
// under kGeneralSettingsInfoKey, with a typed accessor per entry. Every setter
// saves at once.
//
// It also owns the two global recording shortcuts (pause/resume and
// start/stop), turning their stored form - modifier glyphs followed by a key
// name, ("⌘", "1") - into hot-key registrations while registShortCuts() is
// on, and the hold that keeps the display awake while a recording runs.
//
// Main thread only. The application uses defaults(), which lives until the
// process ends; tests make instances of their own, which give up their hot
// keys and their display hold when destroyed.
class GeneralSettings
{
public:
    static inline const QString kGeneralSettingsInfoKey = QStringLiteral("kGeneralSettingsInfoKey");

    static inline const QString kGeneralSettingsVersionKey = QStringLiteral("kGeneralSettingsVersionKey");
    static inline const QString kGeneralSettingsShowTimerAnimatedKey =
        QStringLiteral("kGeneralSettingsShowTimerAnimatedKey");
    static inline const QString kGeneralSettingsCaptureMouseClickKey =
        QStringLiteral("kGeneralSettingsCaptureMouseClickKey");
    static inline const QString kGeneralSettingsEnabledRecordShortCutKey =
        QStringLiteral("kGeneralSettingsEnabledRecordShortCutKey");
    static inline const QString kGeneralSettingsRecordPauseCutsKey =
        QStringLiteral("kGeneralSettingsRecordPauseCutsKey");
    static inline const QString kGeneralSettingsRecordStopCutsKey =
        QStringLiteral("kGeneralSettingsRecordStopCutsKey");
    static inline const QString kGeneralSettingsScreenStartTimerKey =
        QStringLiteral("kGeneralSettingsScreenStartTimerKey");
    static inline const QString kGeneralSettingsScreenRecordDurationKey =
        QStringLiteral("kGeneralSettingsScreenRecordDurationKey");
    static inline const QString kGeneralSettingsAudioRecordDurationKey =
        QStringLiteral("kGeneralSettingsAudioRecordDurationKey");
    static inline const QString kGeneralSettingsUseAutoAudioSettingKey =
        QStringLiteral("kGeneralSettingsUseAutoAudioSettingKey");
    static inline const QString kGeneralSettingsInputAudioUIDKey =
        QStringLiteral("kGeneralSettingsInputAudioUIDKey");
    static inline const QString kGeneralSettingsInputAudioNameKey =
        QStringLiteral("kGeneralSettingsInputAudioNameKey");
    static inline const QString kGeneralSettingsOutputAudioUIDKey =
        QStringLiteral("kGeneralSettingsOutputAudioUIDKey");
    static inline const QString kGeneralSettingsOutputAudioNameKey =
        QStringLiteral("kGeneralSettingsOutputAudioNameKey");
    static inline const QString kGeneralSettingsRecordFileTypeKey =
        QStringLiteral("kGeneralSettingsRecordFileTypeKey");
    static inline const QString kGeneralSettingsRecordQualityKey =
        QStringLiteral("kGeneralSettingsRecordQualityKey");
    static inline const QString kGeneralSettingsRememberLastRecordPositionKey =
        QStringLiteral("kGeneralSettingsRememberLastRecordPositionKey");
    static inline const QString kGeneralSettingsLastRecordFrameKey =
        QStringLiteral("kGeneralSettingsLastRecordFrameKey");
    static inline const QString kGeneralSettingsLastRecordScreenIDKey =
        QStringLiteral("kGeneralSettingsLastRecordScreenIDKey");
    static inline const QString kGeneralSettingsRecordAudioTypeKey =
        QStringLiteral("kGeneralSettingsRecordAudioTypeKey");
    static inline const QString kGeneralSettingsDefaultAudioPathKey =
        QStringLiteral("kGeneralSettingsDefaultAudioPathKey");
    static inline const QString kGeneralSettingsDefaultVideoPathKey =
        QStringLiteral("kGeneralSettingsDefaultVideoPathKey");
    static inline const QString kGeneralSettingsDefaultGifPathKey =
        QStringLiteral("kGeneralSettingsDefaultGifPathKey");

    // Whether the program may receive AirPlay: listen for senders and
    // announce itself on the local network. A user default of its own (not
    // in the dictionary above), false while absent: nothing listens until
    // the user says so.
    static inline const QString kAirPlayReceiverEnabledKey = QStringLiteral("AirPlayReceiverEnabled");
    // Posted by setAirPlayReceiverEnabled() when the value changes, with the
    // settings object as sender and the new value under
    // kAirPlayReceiverEnabledKey in the user info.
    static inline const QString kAirPlayReceiverEnabledDidChangeNotification =
        QStringLiteral("AirPlayReceiverEnabledDidChangeNotification");

    // The name of the display hold, as the desktop shows it.
    static inline const QString kPreventSleepReason = QStringLiteral("Record Video");

    static constexpr int kHotKeySlots = 10;
    using HotKeySlots = std::array<platform::HotKeys::HotKeyRef, kHotKeySlots>;

    // The application's preferences, loaded on first use.
    static GeneralSettings& defaults();

    // Loads the stored preferences (loadSettings).
    GeneralSettings();
    ~GeneralSettings();
    GeneralSettings(const GeneralSettings&) = delete;
    GeneralSettings& operator=(const GeneralSettings&) = delete;

    QVariantMap settingsInfo() const { return m_settingsInfo; }
    void setSettingsInfo(const QVariantMap& info) { m_settingsInfo = info; }

    // Reads the stored dictionary, creating the defaults on a first run and
    // upgrading an old layout, then registers the shortcuts when they are
    // enabled.
    void loadSettings();
    // Replaces the dictionary with the nine defaults and saves it.
    void loadDefaultSettings();
    // Writes the dictionary whole and synchronises the store.
    void saveSettings();

    bool showTimerAnimated() const;
    void setShowTimerAnimated(bool show);
    bool captureMouseClick() const;
    void setCaptureMouseClick(bool capture);
    // Stores the flag only; the registrations are left as they are.
    bool enabledRecordShortCut() const;
    void setEnabledRecordShortCut(bool enabled);

    // The shortcut arrays. Setting one to the other's value is ignored, so the
    // two shortcuts never share a key combination.
    QStringList pausingCuts() const;
    void setPausingCuts(const QStringList& shortcut);
    QStringList stopCuts() const;
    void setStopCuts(const QStringList& shortcut);
    // Back to ("⌘", "1") and ("⌘", "2"), enabled, and registered; not saved.
    void resetShortCuts();

    // Seconds after local midnight; without a stored time, the time of day now.
    qint64 screenStartTimer() const;
    void setScreenStartTimer(qint64 seconds);
    static qint64 secondsSinceMidnight(const QDateTime& time);
    qint64 screenRecordDuration() const;
    void setScreenRecordDuration(qint64 seconds);
    qint64 audioRecordDuration() const;
    void setAudioRecordDuration(qint64 seconds);
    bool useAutoAudioSetting() const;
    void setUseAutoAudioSetting(bool useAuto);

    // The chosen microphone while it is connected; its name stays readable
    // when it is not. No device removes both entries.
    std::optional<AudioCaptureDevice> inputDevice() const;
    void setInputDevice(const std::optional<AudioCaptureDevice>& device);
    QString inputDeviceName() const;
    // The chosen speaker among the routing centre's output devices.
    std::optional<TJAudioDevice> outputDevice() const;
    void setOutputDevice(const std::optional<TJAudioDevice>& device);
    QString outputDeviceName() const;

    int recordFileType() const; // 0 MP4, 1 MOV
    void setRecordFileType(int type);
    int recordQuality() const; // 0 low, 1 medium, 2 high
    void setRecordQuality(int quality);
    bool rememberLastRecordPosition() const;
    void setRememberLastRecordPosition(bool remember);
    QRectF lastRecordFrame() const;
    void setLastRecordFrame(const QRectF& frame);
    quint32 lastRecordScreenID() const;
    void setLastRecordScreenID(quint32 screenID);
    quint64 recordAudioType() const;
    void setRecordAudioType(quint64 type);
    QString defaultAudioPath() const;
    void setDefaultAudioPath(const QString& path);
    QString defaultVideoPath() const;
    void setDefaultVideoPath(const QString& path);
    QString defaultGIFPath() const;
    void setDefaultGIFPath(const QString& path);

    // Stored and synchronised at once, so that a program that ends right
    // after keeps the user's answer.
    bool airPlayReceiverEnabled() const;
    void setAirPlayReceiverEnabled(bool enabled);

    // Whether the shortcuts may be global hot keys now. Setting it registers
    // the stop and then the pause shortcut again (with false: removes them).
    bool registShortCuts() const { return m_registShortCuts; }
    void setRegistShortCuts(bool regist);
    // Removes the slots' hot keys and, while registShortCuts() is on,
    // registers the shortcut's key codes into them. A key name that names no
    // key registers nothing.
    void registerHotKeyForShortInfo(const QStringList& shortcut, HotKeySlots& hotKeys);
    const HotKeySlots& pauseHotKeys() const { return m_pauseHotKeys; }
    const HotKeySlots& stopHotKeys() const { return m_stopHotKeys; }

    // Keeps the display awake (true) or lets it sleep again (false).
    bool disableSystemSleep() const { return m_disableSystemSleep; }
    void setDisableSystemSleep(bool disable);
    // Takes the process's one display hold; a second call while it is held
    // keeps the held one.
    static void preventSystemSleep();
    static void stopPreventSystemSleep();
    static bool isPreventingSystemSleep();

private:
    void setValue(const QString& key, const QVariant& value);

    QVariantMap m_settingsInfo;
    HotKeySlots m_pauseHotKeys{};
    HotKeySlots m_stopHotKeys{};
    bool m_registShortCuts = false;
    bool m_disableSystemSleep = false;
};

} // namespace app
