#include "app/settings/GeneralSettings.h"

#include "platform/display/Power.h"
#include "platform/display/XcbConnection.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "support/QtApp.h"
#include "support/TempHome.h"

#include <X11/keysym.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace app {

using platform::HotKeys;
using platform::UserDefaults;

namespace {

QVariantMap storedInfo()
{
    UserDefaults::resetStandardUserDefaults(); // read what reached the file
    return UserDefaults::standardUserDefaults().dictionaryForKey(GeneralSettings::kGeneralSettingsInfoKey);
}

int registered(const GeneralSettings::HotKeySlots& hotKeys)
{
    return int(std::count_if(hotKeys.begin(), hotKeys.end(), [](auto ref) { return ref != 0; }));
}

} // namespace

class GeneralSettingsTest : public vdtest::TempHomeTest
{
};

TEST_F(GeneralSettingsTest, FreshAccountStoresTheNineDefaults)
{
    GeneralSettings settings;
    const QVariantMap stored = storedInfo();
    EXPECT_EQ(stored.size(), 9);
    EXPECT_EQ(stored.value("kGeneralSettingsVersionKey").toInt(), 1);
    EXPECT_EQ(stored.value("kGeneralSettingsShowTimerAnimatedKey"), QVariant(true));
    EXPECT_EQ(stored.value("kGeneralSettingsCaptureMouseClickKey"), QVariant(true));
    EXPECT_EQ(stored.value("kGeneralSettingsEnabledRecordShortCutKey"), QVariant(true));
    EXPECT_EQ(stored.value("kGeneralSettingsRecordPauseCutsKey").toStringList(), (QStringList{"⌘", "1"}));
    EXPECT_EQ(stored.value("kGeneralSettingsRecordStopCutsKey").toStringList(), (QStringList{"⌘", "2"}));
    EXPECT_EQ(stored.value("kGeneralSettingsRecordFileTypeKey").toInt(), 0);
    EXPECT_EQ(stored.value("kGeneralSettingsRecordQualityKey").toInt(), 1);
    EXPECT_EQ(stored.value("kGeneralSettingsRecordAudioTypeKey").toInt(), 3);

    EXPECT_TRUE(settings.showTimerAnimated());
    EXPECT_TRUE(settings.captureMouseClick());
    EXPECT_TRUE(settings.enabledRecordShortCut());
    EXPECT_EQ(settings.recordAudioType(), 3u);
    EXPECT_EQ(settings.screenRecordDuration(), 0);
    EXPECT_FALSE(settings.useAutoAudioSetting());
    EXPECT_FALSE(settings.rememberLastRecordPosition());
    EXPECT_EQ(settings.lastRecordScreenID(), 0u);
    EXPECT_TRUE(settings.defaultVideoPath().isNull());
    EXPECT_FALSE(settings.registShortCuts());
}

TEST_F(GeneralSettingsTest, OldLayoutIsUpgradedAndSaved)
{
    auto& defaults = UserDefaults::standardUserDefaults();
    defaults.setObject(QVariantMap{{"kGeneralSettingsRecordQualityKey", 2},
                                   {"kGeneralSettingsRecordFileTypeKey", 1},
                                   {"kGeneralSettingsShowTimerAnimatedKey", false},
                                   {"kGeneralSettingsDefaultVideoPathKey", "/data/videos"}},
                       GeneralSettings::kGeneralSettingsInfoKey);
    defaults.synchronize();

    GeneralSettings settings;
    const QVariantMap stored = storedInfo();
    EXPECT_EQ(stored.size(), 5);
    EXPECT_EQ(stored.value("kGeneralSettingsVersionKey").toInt(), 1);
    EXPECT_EQ(stored.value("kGeneralSettingsRecordQualityKey").toInt(), 1);
    EXPECT_EQ(stored.value("kGeneralSettingsRecordFileTypeKey").toInt(), 0);
    EXPECT_EQ(stored.value("kGeneralSettingsShowTimerAnimatedKey"), QVariant(false));
    EXPECT_EQ(stored.value("kGeneralSettingsDefaultVideoPathKey"), QVariant("/data/videos"));
    EXPECT_FALSE(settings.enabledRecordShortCut()); // absent: no shortcuts
    EXPECT_TRUE(settings.pausingCuts().isEmpty());
}

TEST_F(GeneralSettingsTest, CurrentLayoutIsKeptAsStored)
{
    auto& defaults = UserDefaults::standardUserDefaults();
    defaults.setObject(
        QVariantMap{{"kGeneralSettingsVersionKey", 1}, {"kGeneralSettingsRecordQualityKey", 2}},
        GeneralSettings::kGeneralSettingsInfoKey);
    GeneralSettings settings;
    EXPECT_EQ(settings.recordQuality(), 2);
    EXPECT_EQ(settings.settingsInfo().size(), 2);
}

TEST_F(GeneralSettingsTest, SettersStoreTypedValuesAndSave)
{
    GeneralSettings settings;
    settings.setShowTimerAnimated(false);
    settings.setCaptureMouseClick(false);
    settings.setEnabledRecordShortCut(false);
    settings.setScreenStartTimer(-5);
    settings.setScreenRecordDuration(90);
    settings.setAudioRecordDuration(3600);
    settings.setUseAutoAudioSetting(true);
    settings.setRecordFileType(1);
    settings.setRecordQuality(2);
    settings.setRememberLastRecordPosition(true);
    settings.setLastRecordScreenID(4000000000u);
    settings.setRecordAudioType(2);
    settings.setDefaultAudioPath("/a");
    settings.setDefaultVideoPath("/v");
    settings.setDefaultGIFPath("/g");

    const QVariantMap stored = storedInfo();
    const struct
    {
        const char* key;
        QVariant value;
    } cases[] = {
        {"kGeneralSettingsShowTimerAnimatedKey", false},
        {"kGeneralSettingsCaptureMouseClickKey", false},
        {"kGeneralSettingsEnabledRecordShortCutKey", false},
        {"kGeneralSettingsScreenStartTimerKey", qlonglong(-5)},
        {"kGeneralSettingsScreenRecordDurationKey", qlonglong(90)},
        {"kGeneralSettingsAudioRecordDurationKey", qlonglong(3600)},
        {"kGeneralSettingsUseAutoAudioSettingKey", true},
        {"kGeneralSettingsRecordFileTypeKey", qlonglong(1)},
        {"kGeneralSettingsRecordQualityKey", qlonglong(2)},
        {"kGeneralSettingsRememberLastRecordPositionKey", true},
        {"kGeneralSettingsLastRecordScreenIDKey", qlonglong(4000000000)},
        {"kGeneralSettingsRecordAudioTypeKey", qlonglong(2)},
        {"kGeneralSettingsDefaultAudioPathKey", "/a"},
        {"kGeneralSettingsDefaultVideoPathKey", "/v"},
        {"kGeneralSettingsDefaultGifPathKey", "/g"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stored.value(c.key), c.value) << c.key;

    GeneralSettings reloaded;
    EXPECT_FALSE(reloaded.showTimerAnimated());
    EXPECT_FALSE(reloaded.captureMouseClick());
    EXPECT_FALSE(reloaded.enabledRecordShortCut());
    EXPECT_EQ(reloaded.screenStartTimer(), -5);
    EXPECT_EQ(reloaded.screenRecordDuration(), 90);
    EXPECT_EQ(reloaded.audioRecordDuration(), 3600);
    EXPECT_TRUE(reloaded.useAutoAudioSetting());
    EXPECT_EQ(reloaded.recordFileType(), 1);
    EXPECT_EQ(reloaded.recordQuality(), 2);
    EXPECT_TRUE(reloaded.rememberLastRecordPosition());
    EXPECT_EQ(reloaded.lastRecordScreenID(), 4000000000u);
    EXPECT_EQ(reloaded.recordAudioType(), 2u);
    EXPECT_EQ(reloaded.defaultAudioPath(), "/a");
    EXPECT_EQ(reloaded.defaultVideoPath(), "/v");
    EXPECT_EQ(reloaded.defaultGIFPath(), "/g");
}

TEST_F(GeneralSettingsTest, ValuesOfTheWrongTypeReadAsNothing)
{
    auto& defaults = UserDefaults::standardUserDefaults();
    defaults.setObject(QVariantMap{{"kGeneralSettingsVersionKey", 1},
                                   {"kGeneralSettingsShowTimerAnimatedKey", QVariantList{true}},
                                   {"kGeneralSettingsCaptureMouseClickKey", "YES"},
                                   {"kGeneralSettingsRecordQualityKey", "2 (high)"},
                                   {"kGeneralSettingsRecordFileTypeKey", QVariantMap{}},
                                   {"kGeneralSettingsDefaultVideoPathKey", 12},
                                   {"kGeneralSettingsRecordPauseCutsKey", "⌘1"},
                                   {"kGeneralSettingsLastRecordFrameKey", 7}},
                       GeneralSettings::kGeneralSettingsInfoKey);
    GeneralSettings settings;
    EXPECT_FALSE(settings.showTimerAnimated());
    EXPECT_TRUE(settings.captureMouseClick());
    EXPECT_EQ(settings.recordQuality(), 2);
    EXPECT_EQ(settings.recordFileType(), 0);
    EXPECT_TRUE(settings.defaultVideoPath().isNull());
    EXPECT_TRUE(settings.pausingCuts().isEmpty());
    EXPECT_EQ(settings.lastRecordFrame(), QRectF());
}

TEST_F(GeneralSettingsTest, StartTimeAndLastFrame)
{
    EXPECT_EQ(GeneralSettings::secondsSinceMidnight(QDateTime(QDate(2024, 2, 3), QTime(14, 30, 5))), 52205);
    GeneralSettings settings;
    const qint64 now = GeneralSettings::secondsSinceMidnight(QDateTime::currentDateTime());
    const qint64 unset = settings.screenStartTimer();
    EXPECT_TRUE(unset == now || unset == now + 1 || (now == 86399 && unset == 0)) << unset << " vs " << now;

    EXPECT_EQ(settings.lastRecordFrame(), QRectF());
    settings.setLastRecordFrame(QRectF(10, 20, 640, 480));
    EXPECT_EQ(settings.lastRecordFrame(), QRectF(10, 20, 640, 480));
    EXPECT_EQ(storedInfo().value("kGeneralSettingsLastRecordFrameKey").toString(), "{{10, 20}, {640, 480}}");
}

TEST_F(GeneralSettingsTest, TheTwoShortcutsNeverShareAValue)
{
    GeneralSettings settings;
    settings.setPausingCuts({"⌘", "2"}); // the stop shortcut
    EXPECT_EQ(settings.pausingCuts(), (QStringList{"⌘", "1"}));
    settings.setStopCuts({"⌘", "1"}); // the pause shortcut
    EXPECT_EQ(settings.stopCuts(), (QStringList{"⌘", "2"}));

    settings.setPausingCuts({"⌃", "⇧", "F5"});
    EXPECT_EQ(storedInfo().value("kGeneralSettingsRecordPauseCutsKey").toStringList(),
              (QStringList{"⌃", "⇧", "F5"}));
    settings.setStopCuts({"⌥", "SPACE"});
    EXPECT_EQ(storedInfo().value("kGeneralSettingsRecordStopCutsKey").toStringList(),
              (QStringList{"⌥", "SPACE"}));

    settings.setEnabledRecordShortCut(false);
    settings.resetShortCuts();
    EXPECT_TRUE(settings.enabledRecordShortCut());
    EXPECT_EQ(settings.pausingCuts(), (QStringList{"⌘", "1"}));
    EXPECT_EQ(settings.stopCuts(), (QStringList{"⌘", "2"}));
    // Not saved until a setter saves.
    EXPECT_EQ(storedInfo().value("kGeneralSettingsRecordStopCutsKey").toStringList(),
              (QStringList{"⌥", "SPACE"}));
}

class GeneralSettingsHotKeysTest : public GeneralSettingsTest
{
protected:
    void SetUp() override
    {
        if (!vdtest::hasDisplay())
            GTEST_SKIP() << "needs an X display";
    }
};

TEST_F(GeneralSettingsHotKeysTest, ShortcutsAreHotKeysOnlyWhileAllowed)
{
    GeneralSettings settings;
    EXPECT_EQ(registered(settings.pauseHotKeys()) + registered(settings.stopHotKeys()), 0);

    settings.setRegistShortCuts(true);
    // "1" and "2" each stand for the main key and its keypad twin.
    EXPECT_EQ(registered(settings.pauseHotKeys()), 2);
    EXPECT_EQ(registered(settings.stopHotKeys()), 2);

    settings.setPausingCuts({"⌃", "⇧", "F5"});
    EXPECT_EQ(registered(settings.pauseHotKeys()), 1);
    settings.setPausingCuts({"⌘", "Unknown key"});
    EXPECT_EQ(registered(settings.pauseHotKeys()), 0);

    settings.setRegistShortCuts(false);
    EXPECT_EQ(registered(settings.pauseHotKeys()) + registered(settings.stopHotKeys()), 0);
}

TEST_F(GeneralSettingsHotKeysTest, PressedShortcutPostsItsKeyAndModifiers)
{
    std::vector<std::pair<quint32, quint32>> received;
    const auto token = platform::NotificationCenter::defaultCenter().addObserverForName(
        HotKeys::kHotKeyReceivedNotificationKey, nullptr, [&](const platform::Notification& n) {
            received.emplace_back(n.userInfo.value(HotKeys::kHotKeyIDKey).toUInt(),
                                  n.userInfo.value(HotKeys::kModifiersKey).toUInt());
        });
    GeneralSettings settings;
    settings.setPausingCuts({"⌘", "nonsense"}); // names no key
    settings.setRegistShortCuts(true);

    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);
    const auto press = [&](std::initializer_list<xcb_keysym_t> keys) {
        std::vector<xcb_keycode_t> codes;
        for (const xcb_keysym_t key : keys) {
            std::unique_ptr<xcb_keycode_t, platform::XcbFree> found(
                xcb_key_symbols_get_keycode(symbols, key));
            codes.push_back(found.get()[0]);
        }
        for (const xcb_keycode_t code : codes)
            xcb_test_fake_input(c, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        for (auto it = codes.rbegin(); it != codes.rend(); ++it)
            xcb_test_fake_input(c, XCB_KEY_RELEASE, *it, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(c);
    };
    // Key events come in the order they were sent: had Control+A been taken
    // for the unknown name, its notice would come before that of Control+2.
    press({XK_Control_L, XK_a});
    press({XK_Control_L, XK_2});
    const std::pair<quint32, quint32> stop{19, 256};
    EXPECT_TRUE(vdtest::waitUntil(
        [&] { return std::find(received.begin(), received.end(), stop) != received.end(); }, 10000));
    xcb_key_symbols_free(symbols);
    xcb_disconnect(c);
    EXPECT_EQ(received, (std::vector<std::pair<quint32, quint32>>{{19, 256}}));
}

TEST_F(GeneralSettingsTest, DisplaySleepIsPreventedByOneHold)
{
    const int before = platform::Power::heldAssertionCount();
    {
        GeneralSettings settings;
        settings.setDisableSystemSleep(true);
        if (!GeneralSettings::isPreventingSystemSleep())
            GTEST_SKIP() << "no screen saver service and no X display";
        settings.setDisableSystemSleep(true);
        EXPECT_TRUE(settings.disableSystemSleep());
        EXPECT_EQ(platform::Power::heldAssertionCount(), before + 1);
        settings.setDisableSystemSleep(false);
        EXPECT_FALSE(GeneralSettings::isPreventingSystemSleep());
        EXPECT_EQ(platform::Power::heldAssertionCount(), before);
        settings.setDisableSystemSleep(false); // nothing left to release
        settings.setDisableSystemSleep(true);
    }
    // Destroying the settings gives its hold back.
    EXPECT_EQ(platform::Power::heldAssertionCount(), before);
}

TEST_F(GeneralSettingsTest, UnpluggedMicrophoneKeepsItsName)
{
    auto& defaults = UserDefaults::standardUserDefaults();
    defaults.setObject(QVariantMap{{"kGeneralSettingsVersionKey", 1},
                                   {"kGeneralSettingsInputAudioUIDKey", "usb-mic-that-is-gone"},
                                   {"kGeneralSettingsInputAudioNameKey", "Desk Microphone"},
                                   {"kGeneralSettingsOutputAudioUIDKey", "speaker-that-is-gone"},
                                   {"kGeneralSettingsOutputAudioNameKey", "Desk Speaker"}},
                       GeneralSettings::kGeneralSettingsInfoKey);
    GeneralSettings settings;
    EXPECT_FALSE(settings.inputDevice());
    EXPECT_EQ(settings.inputDeviceName(), "Desk Microphone");
    EXPECT_FALSE(settings.outputDevice());
    EXPECT_EQ(settings.outputDeviceName(), "Desk Speaker");

    settings.setInputDevice(std::nullopt);
    settings.setOutputDevice(std::nullopt);
    EXPECT_TRUE(settings.inputDeviceName().isNull());
    EXPECT_FALSE(storedInfo().contains("kGeneralSettingsInputAudioUIDKey"));
    EXPECT_FALSE(storedInfo().contains("kGeneralSettingsOutputAudioNameKey"));

    AudioCaptureDevice microphone;
    microphone.uniqueID = "mic-1";
    microphone.localizedName = "Built-in Microphone";
    settings.setInputDevice(microphone);
    EXPECT_EQ(storedInfo().value("kGeneralSettingsInputAudioUIDKey"), QVariant("mic-1"));
    EXPECT_EQ(settings.inputDeviceName(), "Built-in Microphone");
}

} // namespace app
