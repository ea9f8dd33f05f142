#include "app/settings/GeneralSettings.h"

#include "app/audio/AutoAudioCenter.h"
#include "app/base/DateComponents.h"
#include "app/base/KeyNames.h"
#include "platform/display/Power.h"
#include "platform/foundation/GeometryText.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StoredValues.h"
#include "platform/foundation/UserDefaults.h"

namespace app {

using platform::HotKeys;

namespace {

constexpr int kCurrentVersion = 1;

// The one display hold of the process (0 when none is held).
platform::Power::AssertionID g_sleepAssertion = 0;

const QStringList& defaultPauseCuts()
{
    static const QStringList cuts{app::kCommandGlyph, QStringLiteral("1")};
    return cuts;
}

const QStringList& defaultStopCuts()
{
    static const QStringList cuts{app::kCommandGlyph, QStringLiteral("2")};
    return cuts;
}

} // namespace

GeneralSettings& GeneralSettings::defaults()
{
    // Never destroyed: its hot keys and display hold end with the process.
    static GeneralSettings* settings = new GeneralSettings;
    return *settings;
}

GeneralSettings::GeneralSettings()
{
    loadSettings();
}

GeneralSettings::~GeneralSettings()
{
    for (HotKeySlots* hotKeys : {&m_pauseHotKeys, &m_stopHotKeys}) {
        for (platform::HotKeys::HotKeyRef& ref : *hotKeys)
            HotKeys::unregistHotKey(std::exchange(ref, 0));
    }
    if (m_disableSystemSleep)
        stopPreventSystemSleep();
}

void GeneralSettings::loadSettings()
{
    const QVariant stored =
        platform::UserDefaults::standardUserDefaults().objectForKey(kGeneralSettingsInfoKey);
    if (stored.metaType().id() == QMetaType::QVariantMap)
        m_settingsInfo = stored.toMap();
    else
        loadDefaultSettings();

    bool upgraded = false;
    if (platform::storedInteger(m_settingsInfo.value(kGeneralSettingsVersionKey)) < kCurrentVersion) {
        m_settingsInfo.insert(kGeneralSettingsVersionKey, kCurrentVersion);
        m_settingsInfo.insert(kGeneralSettingsRecordFileTypeKey, 0);
        m_settingsInfo.insert(kGeneralSettingsRecordQualityKey, 1);
        upgraded = true;
    }
    if (enabledRecordShortCut()) {
        registerHotKeyForShortInfo(pausingCuts(), m_pauseHotKeys);
        registerHotKeyForShortInfo(stopCuts(), m_stopHotKeys);
    }
    if (upgraded)
        saveSettings();
}

void GeneralSettings::loadDefaultSettings()
{
    m_settingsInfo = {
        {kGeneralSettingsVersionKey, kCurrentVersion},
        {kGeneralSettingsShowTimerAnimatedKey, true},
        {kGeneralSettingsCaptureMouseClickKey, true},
        {kGeneralSettingsEnabledRecordShortCutKey, true},
        {kGeneralSettingsRecordPauseCutsKey, defaultPauseCuts()},
        {kGeneralSettingsRecordStopCutsKey, defaultStopCuts()},
        {kGeneralSettingsRecordFileTypeKey, 0u},
        {kGeneralSettingsRecordQualityKey, 1u},
        {kGeneralSettingsRecordAudioTypeKey, qulonglong(3)},
    };
    saveSettings();
}

void GeneralSettings::saveSettings()
{
    auto& defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setObject(m_settingsInfo, kGeneralSettingsInfoKey);
    defaults.synchronize();
}

void GeneralSettings::setValue(const QString& key, const QVariant& value)
{
    if (value.isValid())
        m_settingsInfo.insert(key, value);
    else
        m_settingsInfo.remove(key);
    saveSettings();
}

bool GeneralSettings::showTimerAnimated() const
{
    return platform::storedBool(m_settingsInfo.value(kGeneralSettingsShowTimerAnimatedKey));
}

void GeneralSettings::setShowTimerAnimated(bool show)
{
    setValue(kGeneralSettingsShowTimerAnimatedKey, show);
}

bool GeneralSettings::captureMouseClick() const
{
    return platform::storedBool(m_settingsInfo.value(kGeneralSettingsCaptureMouseClickKey));
}

void GeneralSettings::setCaptureMouseClick(bool capture)
{
    setValue(kGeneralSettingsCaptureMouseClickKey, capture);
}

bool GeneralSettings::enabledRecordShortCut() const
{
    return platform::storedBool(m_settingsInfo.value(kGeneralSettingsEnabledRecordShortCutKey));
}

void GeneralSettings::setEnabledRecordShortCut(bool enabled)
{
    setValue(kGeneralSettingsEnabledRecordShortCutKey, enabled);
}

QStringList GeneralSettings::pausingCuts() const
{
    return platform::storedStringList(m_settingsInfo.value(kGeneralSettingsRecordPauseCutsKey));
}

void GeneralSettings::setPausingCuts(const QStringList& shortcut)
{
    if (shortcut == stopCuts())
        return;
    m_settingsInfo.insert(kGeneralSettingsRecordPauseCutsKey, shortcut);
    registerHotKeyForShortInfo(shortcut, m_pauseHotKeys);
    saveSettings();
}

QStringList GeneralSettings::stopCuts() const
{
    return platform::storedStringList(m_settingsInfo.value(kGeneralSettingsRecordStopCutsKey));
}

void GeneralSettings::setStopCuts(const QStringList& shortcut)
{
    if (shortcut == pausingCuts())
        return;
    m_settingsInfo.insert(kGeneralSettingsRecordStopCutsKey, shortcut);
    registerHotKeyForShortInfo(shortcut, m_stopHotKeys);
    saveSettings();
}

void GeneralSettings::resetShortCuts()
{
    m_settingsInfo.insert(kGeneralSettingsEnabledRecordShortCutKey, true);
    m_settingsInfo.insert(kGeneralSettingsRecordPauseCutsKey, defaultPauseCuts());
    m_settingsInfo.insert(kGeneralSettingsRecordStopCutsKey, defaultStopCuts());
    registerHotKeyForShortInfo(defaultPauseCuts(), m_pauseHotKeys);
    registerHotKeyForShortInfo(defaultStopCuts(), m_stopHotKeys);
}

qint64 GeneralSettings::screenStartTimer() const
{
    const QVariant stored = m_settingsInfo.value(kGeneralSettingsScreenStartTimerKey);
    return stored.isValid() ? platform::storedInteger(stored) : secondsSinceMidnight(QDateTime::currentDateTime());
}

void GeneralSettings::setScreenStartTimer(qint64 seconds)
{
    setValue(kGeneralSettingsScreenStartTimerKey, seconds);
}

qint64 GeneralSettings::secondsSinceMidnight(const QDateTime& time)
{
    return app::hour(time) * 3600 + app::minute(time) * 60 + app::second(time);
}

qint64 GeneralSettings::screenRecordDuration() const
{
    return platform::storedInteger(m_settingsInfo.value(kGeneralSettingsScreenRecordDurationKey));
}

void GeneralSettings::setScreenRecordDuration(qint64 seconds)
{
    setValue(kGeneralSettingsScreenRecordDurationKey, seconds);
}

qint64 GeneralSettings::audioRecordDuration() const
{
    return platform::storedInteger(m_settingsInfo.value(kGeneralSettingsAudioRecordDurationKey));
}

void GeneralSettings::setAudioRecordDuration(qint64 seconds)
{
    setValue(kGeneralSettingsAudioRecordDurationKey, seconds);
}

bool GeneralSettings::useAutoAudioSetting() const
{
    return platform::storedBool(m_settingsInfo.value(kGeneralSettingsUseAutoAudioSettingKey));
}

void GeneralSettings::setUseAutoAudioSetting(bool useAuto)
{
    setValue(kGeneralSettingsUseAutoAudioSettingKey, useAuto);
}

std::optional<AudioCaptureDevice> GeneralSettings::inputDevice() const
{
    const QString uid = platform::storedString(m_settingsInfo.value(kGeneralSettingsInputAudioUIDKey));
    if (uid.isEmpty())
        return std::nullopt;
    return AudioCaptureDevice::deviceWithUniqueID(uid);
}

void GeneralSettings::setInputDevice(const std::optional<AudioCaptureDevice>& device)
{
    if (device) {
        m_settingsInfo.insert(kGeneralSettingsInputAudioNameKey, device->localizedName);
        m_settingsInfo.insert(kGeneralSettingsInputAudioUIDKey, device->uniqueID);
    } else {
        m_settingsInfo.remove(kGeneralSettingsInputAudioNameKey);
        m_settingsInfo.remove(kGeneralSettingsInputAudioUIDKey);
    }
    saveSettings();
}

QString GeneralSettings::inputDeviceName() const
{
    return platform::storedString(m_settingsInfo.value(kGeneralSettingsInputAudioNameKey));
}

std::optional<TJAudioDevice> GeneralSettings::outputDevice() const
{
    const QString uid = platform::storedString(m_settingsInfo.value(kGeneralSettingsOutputAudioUIDKey));
    if (uid.isEmpty())
        return std::nullopt;
    for (const TJAudioDevice& device : AutoAudioCenter::defaultCenter().cacheOutputDevices()) {
        if (device.coreAudioDeviceUID() == uid)
            return device;
    }
    return std::nullopt;
}

void GeneralSettings::setOutputDevice(const std::optional<TJAudioDevice>& device)
{
    if (device) {
        m_settingsInfo.insert(kGeneralSettingsOutputAudioNameKey, device->name());
        m_settingsInfo.insert(kGeneralSettingsOutputAudioUIDKey, device->coreAudioDeviceUID());
    } else {
        m_settingsInfo.remove(kGeneralSettingsOutputAudioNameKey);
        m_settingsInfo.remove(kGeneralSettingsOutputAudioUIDKey);
    }
    saveSettings();
}

QString GeneralSettings::outputDeviceName() const
{
    return platform::storedString(m_settingsInfo.value(kGeneralSettingsOutputAudioNameKey));
}

int GeneralSettings::recordFileType() const
{
    return int(platform::storedInteger(m_settingsInfo.value(kGeneralSettingsRecordFileTypeKey)));
}

void GeneralSettings::setRecordFileType(int type)
{
    setValue(kGeneralSettingsRecordFileTypeKey, quint32(type));
}

int GeneralSettings::recordQuality() const
{
    return int(platform::storedInteger(m_settingsInfo.value(kGeneralSettingsRecordQualityKey)));
}

void GeneralSettings::setRecordQuality(int quality)
{
    setValue(kGeneralSettingsRecordQualityKey, quint32(quality));
}

bool GeneralSettings::airPlayReceiverEnabled() const
{
    return platform::UserDefaults::standardUserDefaults().boolForKey(kAirPlayReceiverEnabledKey);
}

void GeneralSettings::setAirPlayReceiverEnabled(bool enabled)
{
    if (enabled == airPlayReceiverEnabled())
        return;
    platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setBool(enabled, kAirPlayReceiverEnabledKey);
    defaults.synchronize();
    platform::NotificationCenter::defaultCenter().postNotificationName(
        kAirPlayReceiverEnabledDidChangeNotification, this, {{kAirPlayReceiverEnabledKey, enabled}});
}

bool GeneralSettings::rememberLastRecordPosition() const
{
    return platform::storedBool(m_settingsInfo.value(kGeneralSettingsRememberLastRecordPositionKey));
}

void GeneralSettings::setRememberLastRecordPosition(bool remember)
{
    setValue(kGeneralSettingsRememberLastRecordPositionKey, remember);
}

QRectF GeneralSettings::lastRecordFrame() const
{
    const QString text = platform::storedString(m_settingsInfo.value(kGeneralSettingsLastRecordFrameKey));
    return text.isEmpty() ? QRectF() : platform::rectFromString(text);
}

void GeneralSettings::setLastRecordFrame(const QRectF& frame)
{
    setValue(kGeneralSettingsLastRecordFrameKey, platform::stringFromRect(frame));
}

quint32 GeneralSettings::lastRecordScreenID() const
{
    return quint32(platform::storedInteger(m_settingsInfo.value(kGeneralSettingsLastRecordScreenIDKey)));
}

void GeneralSettings::setLastRecordScreenID(quint32 screenID)
{
    setValue(kGeneralSettingsLastRecordScreenIDKey, screenID);
}

quint64 GeneralSettings::recordAudioType() const
{
    return quint64(platform::storedInteger(m_settingsInfo.value(kGeneralSettingsRecordAudioTypeKey)));
}

void GeneralSettings::setRecordAudioType(quint64 type)
{
    setValue(kGeneralSettingsRecordAudioTypeKey, qulonglong(type));
}

QString GeneralSettings::defaultAudioPath() const
{
    return platform::storedString(m_settingsInfo.value(kGeneralSettingsDefaultAudioPathKey));
}

void GeneralSettings::setDefaultAudioPath(const QString& path)
{
    setValue(kGeneralSettingsDefaultAudioPathKey, path.isNull() ? QVariant() : QVariant(path));
}

QString GeneralSettings::defaultVideoPath() const
{
    return platform::storedString(m_settingsInfo.value(kGeneralSettingsDefaultVideoPathKey));
}

void GeneralSettings::setDefaultVideoPath(const QString& path)
{
    setValue(kGeneralSettingsDefaultVideoPathKey, path.isNull() ? QVariant() : QVariant(path));
}

QString GeneralSettings::defaultGIFPath() const
{
    return platform::storedString(m_settingsInfo.value(kGeneralSettingsDefaultGifPathKey));
}

void GeneralSettings::setDefaultGIFPath(const QString& path)
{
    setValue(kGeneralSettingsDefaultGifPathKey, path.isNull() ? QVariant() : QVariant(path));
}

void GeneralSettings::setRegistShortCuts(bool regist)
{
    m_registShortCuts = regist;
    registerHotKeyForShortInfo(stopCuts(), m_stopHotKeys);
    registerHotKeyForShortInfo(pausingCuts(), m_pauseHotKeys);
}

void GeneralSettings::registerHotKeyForShortInfo(const QStringList& shortcut, HotKeySlots& hotKeys)
{
    const quint32 modifiers = app::modifierMaskFromShortcut(shortcut);
    const QStringList keys = app::shortcutWithoutModifiers(shortcut);
    for (platform::HotKeys::HotKeyRef& ref : hotKeys)
        HotKeys::unregistHotKey(std::exchange(ref, 0));
    if (!m_registShortCuts || keys.isEmpty())
        return;
    const QList<quint32> codes = app::keyCodesFormKeyString(keys.first());
    for (qsizetype i = 0; i < codes.size() && i < kHotKeySlots; ++i)
        hotKeys[size_t(i)] = HotKeys::registGobleHotKey(codes[i], modifiers);
}

void GeneralSettings::setDisableSystemSleep(bool disable)
{
    m_disableSystemSleep = disable;
    if (disable)
        preventSystemSleep();
    else
        stopPreventSystemSleep();
}

void GeneralSettings::preventSystemSleep()
{
    // The held assertion already keeps the display awake; a second one would
    // be left behind by the single release.
    if (g_sleepAssertion == 0)
        g_sleepAssertion = platform::Power::preventDisplaySleep(kPreventSleepReason);
}

void GeneralSettings::stopPreventSystemSleep()
{
    if (g_sleepAssertion != 0)
        platform::Power::releaseAssertion(std::exchange(g_sleepAssertion, 0));
}

bool GeneralSettings::isPreventingSystemSleep()
{
    return g_sleepAssertion != 0;
}

} // namespace app
