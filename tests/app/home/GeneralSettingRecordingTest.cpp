#include "SettledSettingWindow.h"

#include "app/home/GeneralSettingWindow.h"

#include "app/audio/AutoAudioCenter.h"
#include "app/audio/VirtualAudioDriver.h"
#include "app/home/AutoModelAlertWindow.h"
#include "app/recorders/AutoModeHelpAlertWindow.h"
#include "app/recorders/SystemAlertWindow.h"
#include "app/recorders/VirtualAudioCheck.h"
#include "app/settings/GeneralSettings.h"
#include "app/ui/BasePopView.h"
#include "app/ui/ChildWindows.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/PopMenu.h"
#include "app/ui/ViewGeometry.h"

#include "support/QtPrinters.h"
#include "support/SoundServerFixture.h"
#include "support/Widgets.h"

#include <QLabel>
#include <QPushButton>

namespace app {

namespace {

using namespace AudioRoutingDevices;

// A second output of the test's own, removed again at the end.
class RecordPageSecondSpeakers
{
public:
    static inline const QString kName = QStringLiteral("vd_record_page_speakers");

    RecordPageSecondSpeakers()
        : m_module(platform::audio::SoundServer::shared().loadModule(
              QStringLiteral("module-null-sink"),
              QStringLiteral("sink_name=%1 sink_properties=device.description=DeskSpeakers").arg(kName)))
    {
        EXPECT_NE(m_module, platform::audio::kInvalidIndex);
    }
    ~RecordPageSecondSpeakers() { platform::audio::SoundServer::shared().unloadModule(m_module); }
    RecordPageSecondSpeakers(const RecordPageSecondSpeakers&) = delete;
    RecordPageSecondSpeakers& operator=(const RecordPageSecondSpeakers&) = delete;

private:
    uint32_t m_module;
};

// The recording page of the one preferences window, shown, with the routing
// centre and the alerts put back after each case.
class GeneralSettingRecordingTest : public vdtest::SoundServerTest
{
protected:
    static inline const QString kTestSource = QStringLiteral("vd_alert_test_source");

    void SetUp() override
    {
        SoundServerTest::SetUp();
        ASSERT_TRUE(vdtest::hasDisplay());
        SystemAlertWindow::setCanPopWindow(false);
        window = settledSettingWindow();
        ASSERT_TRUE(window);
        // Shown once and left so: a window shown again is placed anew by the
        // window manager a moment later, which closes a list opened meanwhile.
        if (!window->isVisible()) {
            vdtest::moveClearOfPointer(window);
            ASSERT_TRUE(vdtest::showPassive(window));
        }
        window->setType(GeneralSettingWindow::RecordingPage);
    }

    void TearDown() override
    {
        if (BasePopView* open = BasePopView::openSelector())
            open->reset();
        if (auto* alert = vdtest::shownTopLevel<SystemAlertWindow>())
            alert->hidden();
        if (auto* explanation = vdtest::shownTopLevel<AutoModelAlertWindow>())
            explanation->hidden();
        if (auto* help = vdtest::shownTopLevel<AutoModeHelpAlertWindow>())
            help->cancelAction();
        SystemAlertWindow::setCanPopWindow(false);
        VirtualAudioCheck::setDeviceMaker(nullptr);
        center().resetAudioConfig();
        SoundServerTest::TearDown();
    }

    static AutoAudioCenter& center() { return AutoAudioCenter::defaultCenter(); }
    static GeneralSettings& settings() { return GeneralSettings::defaults(); }

    template <typename T = QWidget> T* outlet(const char* name) const
    {
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    BasePopView* menu(const char* name) const { return outlet<BasePopView>(name); }

    // Picks an entry the way the user does: opens the list and clicks the row.
    static void choose(BasePopView* selector, quint64 index)
    {
        SCOPED_TRACE(selector->objectName().toStdString());
        vdtest::click(selector->btn());
        ASSERT_TRUE(selector->popMenu() && selector->popMenu()->isVisible());
        vdtest::click(selector->popMenu()->rowView(qsizetype(index)));
    }
    static QString selectedTitle(const BasePopView* selector)
    {
        return selector->items().value(qsizetype(selector->indexOfSelected()));
    }
    // The menu entry of a capture device (0 is "Same as System").
    static quint64 inputEntry(const QString& uniqueID)
    {
        const QList<AudioCaptureDevice> devices = AudioCaptureDevice::devices();
        const auto found = std::find_if(devices.begin(), devices.end(),
                                        [&](const AudioCaptureDevice& d) { return d.uniqueID == uniqueID; });
        return found == devices.end() ? 0 : quint64(found - devices.begin()) + 1;
    }
    static quint64 outputEntry(const QString& uid)
    {
        const QList<TJAudioDevice> devices = center().cacheOutputDevices();
        const auto found = std::find_if(devices.begin(), devices.end(), [&](const TJAudioDevice& d) {
            return d.coreAudioDeviceUID() == uid;
        });
        return found == devices.end() ? 0 : quint64(found - devices.begin()) + 1;
    }
    static bool centreHasOutput(const QString& uid) { return outputEntry(uid) != 0; }
    static QString defaultSink() { return server().defaultSinkName(); }
    static QString defaultSource() { return server().defaultSourceName(); }

    // Custom mode with nothing chosen; the page lists the devices there are now.
    void startInCustom()
    {
        settings().setInputDevice(std::nullopt);
        settings().setOutputDevice(std::nullopt);
        window->setRecordMode(1);
        window->connectDevice();
    }

    void makeVirtualDevice()
    {
        ASSERT_TRUE(VirtualAudioDriver::createDevice());
        ASSERT_TRUE(vdtest::waitUntil([] { return center().hasVidlarkDriver(); }, 10000));
        ASSERT_TRUE(vdtest::waitUntil([] { return AudioCaptureDevice::plugDevice().has_value(); }, 10000));
    }

    GeneralSettingWindow* window = nullptr;
};

TEST_F(GeneralSettingRecordingTest, CustomRoutesTheChosenDevicesAndSameAsSystemPutsBackTheSystemOnes)
{
    vdtest::NamedTestSource source(QStringLiteral("Desk Microphone"));
    RecordPageSecondSpeakers speakers;
    ASSERT_TRUE(vdtest::waitUntil([] { return centreHasOutput(RecordPageSecondSpeakers::kName); }, 10000));
    startInCustom();
    EXPECT_EQ(window->recordMode(), 1u);
    EXPECT_FALSE(settings().useAutoAudioSetting());

    BasePopView* microphones = menu("inputAudioDevicePV");
    BasePopView* speakerMenu = menu("outputAudioDevicePV");
    EXPECT_EQ(microphones->items().value(0), QStringLiteral("Same as System"));
    EXPECT_EQ(speakerMenu->items().value(0), QStringLiteral("Same as System"));

    choose(microphones, inputEntry(kTestSource));
    EXPECT_EQ(selectedTitle(microphones), QStringLiteral("Desk Microphone"));
    ASSERT_TRUE(settings().inputDevice().has_value());
    EXPECT_EQ(settings().inputDevice()->uniqueID, kTestSource);
    EXPECT_EQ(defaultSource(), kTestSource);

    choose(speakerMenu, outputEntry(RecordPageSecondSpeakers::kName));
    ASSERT_TRUE(settings().outputDevice().has_value());
    EXPECT_EQ(settings().outputDevice()->coreAudioDeviceUID(), RecordPageSecondSpeakers::kName);
    EXPECT_EQ(defaultSink(), RecordPageSecondSpeakers::kName);

    // Leaving Custom and coming back applies the stored choices again.
    center().resetAudioConfig();
    EXPECT_EQ(defaultSink(), kSpeakers);
    window->setRecordMode(1);
    EXPECT_EQ(defaultSink(), RecordPageSecondSpeakers::kName);
    EXPECT_EQ(defaultSource(), kTestSource);

    choose(microphones, 0);
    EXPECT_FALSE(settings().inputDevice().has_value());
    EXPECT_FALSE(settings().settingsInfo().contains(GeneralSettings::kGeneralSettingsInputAudioUIDKey));
    EXPECT_EQ(defaultSource(), kMicrophone);
    choose(speakerMenu, 0);
    EXPECT_FALSE(settings().outputDevice().has_value());
    EXPECT_EQ(defaultSink(), kSpeakers);
}

TEST_F(GeneralSettingRecordingTest, AutoWithTheVirtualDeviceRoutesTheComputerSoundAndDimsTheDeviceBlock)
{
    makeVirtualDevice();
    startInCustom();
    QWidget* deviceBlock = outlet("recordCustomCV");
    EXPECT_DOUBLE_EQ(alphaValue(deviceBlock), 1.0);
    EXPECT_TRUE(menu("inputAudioDevicePV")->isEnabled());

    window->setRecordMode(0);
    EXPECT_EQ(window->recordMode(), 0u);
    EXPECT_TRUE(settings().useAutoAudioSetting());
    // The sound server takes the routing devices it makes a moment later.
    EXPECT_TRUE(vdtest::waitUntil([&] { return defaultSink() == kStackedOutputServerName; }));
    EXPECT_EQ(platform::audio::CompositeDevices::combinedSinks(kStackedOutputServerName),
              (QStringList{kVirtualDeviceUID, kSpeakers}));
    EXPECT_EQ(defaultSource(), kMicrophone);

    EXPECT_DOUBLE_EQ(alphaValue(deviceBlock), 0.6);
    for (const char* name : {"inputAudioDevicePV", "outputAudioDevicePV"}) {
        SCOPED_TRACE(name);
        BasePopView* selector = menu(name);
        EXPECT_FALSE(selector->isEnabled());
        vdtest::click(selector->btn());
        EXPECT_EQ(BasePopView::openSelector(), nullptr);
    }
}

// Auto set without the virtual device (as the window opens, or by its
// reset) puts the system's routing back and asks nothing, whether or not
// prompts may show: the device is made once something needs it.
TEST_F(GeneralSettingRecordingTest, AutoWithoutTheVirtualDevicePutsTheRoutingBackWithoutAnAlert)
{
    RecordPageSecondSpeakers speakers;
    ASSERT_TRUE(vdtest::waitUntil([] { return centreHasOutput(RecordPageSecondSpeakers::kName); }, 10000));
    startInCustom();
    choose(menu("outputAudioDevicePV"), outputEntry(RecordPageSecondSpeakers::kName));
    for (const bool canPop : {false, true}) {
        SCOPED_TRACE(canPop);
        window->setRecordMode(1);
        ASSERT_EQ(defaultSink(), RecordPageSecondSpeakers::kName);
        SystemAlertWindow::setCanPopWindow(canPop);
        window->setRecordMode(0);
        EXPECT_EQ(window->recordMode(), 0u);
        EXPECT_EQ(defaultSink(), kSpeakers);
        EXPECT_EQ(vdtest::shownTopLevel<SystemAlertWindow>(), nullptr);
        EXPECT_FALSE(center().hasVidlarkDriver());
    }
}

TEST_F(GeneralSettingRecordingTest, ChoosingAutoFromCustomMakesTheDeviceAndExplainsIt)
{
    auto* autoButton = outlet<QPushButton>("recordModeAuto");
    auto* customButton = outlet<QPushButton>("recordModeCustom");

    // A server that refuses the virtual device: the alert names the module,
    // and the mode stays Custom; its Fix Now, once the server takes the
    // device, makes it and switches to Auto.
    startInCustom();
    SystemAlertWindow::setCanPopWindow(true);
    VirtualAudioCheck::setDeviceMaker(+[] { return false; });
    vdtest::click(autoButton);
    EXPECT_EQ(window->recordMode(), 1u);
    SystemAlertWindow* alert = vdtest::shownTopLevel<SystemAlertWindow>();
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->alertString().contains(QStringLiteral("module-null-sink")))
        << alert->alertString().toStdString();
    EXPECT_EQ(vdtest::shownTopLevel<AutoModelAlertWindow>(), nullptr);
    VirtualAudioCheck::setDeviceMaker(nullptr);
    vdtest::click(alert->installBtn());
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->recordMode() == 0; }, 10000));
    EXPECT_TRUE(AudioCaptureDevice::plugDevice().has_value());

    // A server that takes it: the device is made without a word, and Auto
    // comes with its explanation, centred over the preferences window.
    vdtest::click(customButton);
    EXPECT_EQ(window->recordMode(), 1u);
    restoreServer();
    ASSERT_TRUE(vdtest::waitUntil([] { return !AudioCaptureDevice::plugDevice(); }, 10000));
    vdtest::click(autoButton);
    EXPECT_EQ(window->recordMode(), 0u);
    EXPECT_EQ(vdtest::shownTopLevel<SystemAlertWindow>(), nullptr);
    EXPECT_TRUE(center().hasVidlarkDriver());
    AutoModelAlertWindow* explanation = vdtest::shownTopLevel<AutoModelAlertWindow>();
    ASSERT_NE(explanation, nullptr);
    EXPECT_EQ(ChildWindows::parentWindow(explanation), window);
    const QPointF offset = windowFrame(explanation).center() - windowFrame(window).center();
    EXPECT_LE(offset.manhattanLength(), 1.0) << offset.x() << ", " << offset.y();
    EXPECT_EQ(defaultSink(), kStackedOutputServerName);

    // "OK" closes and releases it; Auto again while in Auto explains nothing.
    QPointer<AutoModelAlertWindow> closed(explanation);
    vdtest::click(explanation->doneBtn());
    EXPECT_FALSE(ChildWindows::childWindows(window).contains(explanation));
    EXPECT_TRUE(vdtest::waitDeleted(closed));
    vdtest::click(autoButton);
    EXPECT_EQ(vdtest::shownTopLevel<AutoModelAlertWindow>(), nullptr);
    EXPECT_EQ(window->recordMode(), 0u);
}

TEST_F(GeneralSettingRecordingTest, DevicesThatComeJoinTheMenusAndTheChoicesStay)
{
    startInCustom();
    BasePopView* microphones = menu("inputAudioDevicePV");
    BasePopView* speakerMenu = menu("outputAudioDevicePV");
    choose(microphones, inputEntry(kMicrophone));
    choose(speakerMenu, outputEntry(kSpeakers));
    const QString microphone = selectedTitle(microphones);
    const QString speaker = selectedTitle(speakerMenu);
    ASSERT_NE(microphone, QStringLiteral("Same as System"));
    ASSERT_NE(speaker, QStringLiteral("Same as System"));
    const auto listed = [&] {
        return microphones->items().contains(QStringLiteral("USB Microphone")) &&
               speakerMenu->items().contains(QStringLiteral("DeskSpeakers"));
    };
    {
        vdtest::NamedTestSource source(QStringLiteral("USB Microphone"));
        RecordPageSecondSpeakers speakers;
        ASSERT_TRUE(vdtest::waitUntil(listed, 10000));
        EXPECT_EQ(selectedTitle(microphones), microphone);
        EXPECT_EQ(selectedTitle(speakerMenu), speaker);
        EXPECT_EQ(settings().inputDevice()->uniqueID, kMicrophone);
    }
    const auto gone = [&] {
        return !microphones->items().contains(QStringLiteral("USB Microphone")) &&
               !speakerMenu->items().contains(QStringLiteral("DeskSpeakers"));
    };
    ASSERT_TRUE(vdtest::waitUntil(gone, 10000));
    EXPECT_EQ(selectedTitle(microphones), microphone);
    EXPECT_EQ(selectedTitle(speakerMenu), speaker);
}

TEST_F(GeneralSettingRecordingTest, ResetGoesBackToAutoTheSystemDevicesMp4MediumAndForgetsTheArea)
{
    startInCustom();
    choose(menu("inputAudioDevicePV"), inputEntry(kMicrophone));
    choose(menu("outputAudioDevicePV"), outputEntry(kSpeakers));
    choose(menu("recordFileTypePV"), 1);
    choose(menu("recordQualityPV"), 2);
    EXPECT_EQ(settings().recordFileType(), 1);
    EXPECT_EQ(settings().recordQuality(), 2);
    auto* rememberSwitch = outlet<QPushButton>("rememberLastPostionSwitch");
    const bool remembered = window->rememberLastPosition();
    vdtest::click(rememberSwitch);
    EXPECT_EQ(window->rememberLastPosition(), !remembered);
    EXPECT_EQ(settings().rememberLastRecordPosition(), !remembered);
    if (!window->rememberLastPosition())
        vdtest::click(rememberSwitch);
    ASSERT_TRUE(window->rememberLastPosition());

    vdtest::click(outlet<QPushButton>("rs_resetDefaultBtn"));
    EXPECT_EQ(window->recordMode(), 0u);
    EXPECT_TRUE(settings().useAutoAudioSetting());
    EXPECT_FALSE(settings().inputDevice().has_value());
    EXPECT_FALSE(settings().outputDevice().has_value());
    EXPECT_EQ(selectedTitle(menu("inputAudioDevicePV")), QStringLiteral("Same as System"));
    EXPECT_EQ(selectedTitle(menu("outputAudioDevicePV")), QStringLiteral("Same as System"));
    EXPECT_EQ(window->recordFileType(), 0);
    EXPECT_EQ(selectedTitle(menu("recordFileTypePV")), QStringLiteral("MP4"));
    EXPECT_EQ(window->recordQuality(), 1);
    EXPECT_EQ(selectedTitle(menu("recordQualityPV")), QStringLiteral("Medium (Recommended)"));
    EXPECT_FALSE(window->rememberLastPosition());
    EXPECT_FALSE(settings().rememberLastRecordPosition());
}

TEST_F(GeneralSettingRecordingTest, LabelsStandClearOfTheirControls)
{
    const auto rightOf = [](const QWidget* w) {
        return w->x() + w->width();
    };
    const struct
    {
        const char* label;
        const char* control;
    } pairs[] = {
        {"recordModeTitleLbl", "recordModeAuto"},
        {"recordModeTitleLbl", "recordModeCustom"},
        {"recordModeAuto", "autoModelHelpBtn"},
        {"inputAudioDeviceTitleLbl", "inputAudioDevicePV"},
        {"outputAudioDeviceTitleLbl", "outputAudioDevicePV"},
        {"recordFileTypeTitleLbl", "recordFileTypePV"},
        {"recordQualityTitleLbl", "recordQualityPV"},
        {"rememberLastPostionLbl", "rememberLastPostionSwitch"},
    };
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.label);
        const QWidget* label = outlet(pair.label);
        const QWidget* control = outlet(pair.control);
        ASSERT_EQ(label->parentWidget(), control->parentWidget());
        EXPECT_LT(rightOf(label), control->x());
        EXPECT_LE(rightOf(control), window->width());
    }
    // The device labels start 22 right of the Custom button, in the block below it.
    const QWidget* microphoneLabel = outlet("inputAudioDeviceTitleLbl");
    EXPECT_EQ(microphoneLabel->mapTo(window, QPoint()).x(),
              outlet("recordModeCustom")->mapTo(window, QPoint()).x() + 22);
    // The label texts are not cut.
    for (const char* name : {"recordModeTitleLbl", "inputAudioDeviceTitleLbl", "recordFileTypeTitleLbl",
                             "rememberLastPostionLbl"}) {
        SCOPED_TRACE(name);
        const auto* label = outlet<QLabel>(name);
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
    }
}

TEST_F(GeneralSettingRecordingTest, HelpShowsTheAutoModeHelpOverTheWindow)
{
    vdtest::click(outlet<QPushButton>("autoModelHelpBtn"));
    AutoModeHelpAlertWindow* help = vdtest::shownTopLevel<AutoModeHelpAlertWindow>();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(ChildWindows::parentWindow(help), window);
    const QPointF offset = windowFrame(help).center() - windowFrame(window).center();
    EXPECT_LE(offset.manhattanLength(), 1.0) << offset.x() << ", " << offset.y();
}

} // namespace

} // namespace app
