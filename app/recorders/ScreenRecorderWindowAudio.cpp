// The screen recorder's audio sources: the source menu, the level meter in
// the panel, the volume, the one-time advice, the check window, the
// permission tip and the way to the virtual device.

#include "app/recorders/ScreenRecorderWindow.h"

#include "ui_ScreenRecorderSettingPanel.h"

#include "app/audio/AutoAudioCenter.h"
#include "app/capture/AudioListener.h"
#include "app/capture/ScreenRecorder.h"
#include "app/recorders/AudioLinsterWindow.h"
#include "app/recorders/AudioSettingGuideWindow.h"
#include "app/recorders/AudioSourceMenuRules.h"
#include "app/recorders/RecorderDeviceWatch.h"
#include "app/recorders/SystemAlertWindow.h"
#include "app/recorders/VirtualAudioCheck.h"
#include "app/settings/GeneralSettings.h"
#include "app/ui/AlertInableScreenWindow.h"
#include "app/ui/AlertWindow.h"
#include "app/ui/ChildWindows.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/PopMenu.h"
#include "app/ui/PopMenuEntry.h"
#include "app/ui/ViewGeometry.h"
#include "app/ui/VolumeBtn.h"
#include "app/ui/WindowLevel.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UserDefaults.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>

namespace app {

namespace {

const QString kScreenRecordAudioCheckAlertKey = QStringLiteral("kScreenRecordAudioCheckAlertKey");
// The help page on audio sources; the address is the localisation key.
const char* const kAudioSourcesHelpAddress = "https://www.vidlark.com/en/help/meanings-for-audio-sources";
// Height of the level bar at full level.
constexpr qreal kLevelBarHeight = 24;

// The device the level meter hears, when it hears one.
std::optional<AudioCaptureDevice> listenedDevice(const AudioListener* listener)
{
    return listener && !listener->devices().isEmpty() ? std::optional(listener->devices().first())
                                                      : std::nullopt;
}

} // namespace

void ScreenRecorderWindow::setUpAudioControls()
{
    volumeBtn()->setEnabled(true);
    panelUi->systemAudioAlertBtn->hide();
    panelUi->audioInableBtn->hide();
    panelUi->systemAudioAlertBtn->setText(QStringLiteral("!"));
    panelUi->audioInableBtn->setText(QStringLiteral("!"));
    for (QPushButton* warning : {panelUi->systemAudioAlertBtn, panelUi->audioInableBtn}) {
        setLayer(warning, Layer{HexColors::hex("#FF9F0A"), 10, 0, {}});
        setTextColor(warning, Qt::black);
    }
    setLayer(panelUi->audioDeviceSelectItemView,
             Layer{HexColors::hex("#2D2C33"), 4, 0.5,
                   HexColors::colorWithHexStringAndAlphaValue("#1A1A1A", 0.87)});
    setTextColor(panelUi->audioDeviceSelectTitleTF, Qt::white);
    setLayer(panelUi->audioCheckItem, Layer{HexColors::accentColor(), 1, 0, {}});

    QPointer<ScreenRecorderWindow> self(this);
    m_audioDeviceSelectPopMenu = PopMenu::menu();
    m_audioDeviceSelectPopMenu->setComplention(
        [self](PopMenuWindow* menu, qint64 groupIndex, const std::optional<QString>& title) {
            if (self)
                self->audioMenuChosen(menu, groupIndex, title);
        });
    m_audioDeviceSelectPopMenu->setHiddenHander([self](PopMenuWindow*) {
        if (!self)
            return;
        self->panelUi->audioDeviceSelectBtn->setEnabled(true);
        setAlphaValue(self->panelUi->audioDeviceSelectItemView, 1.0);
    });
    volumeBtn()->setValueHander([self](int, float value) {
        if (!self)
            return;
        self->m_audioDeviceSelectPopMenu->hidden();
        self->hideCameraMenu();
        if (!self->volumeBtn()->audioEnabled() || !self->m_recorder)
            return;
        const unsigned channels = self->m_recorder->audioChannelCount();
        for (unsigned i = 0; i < channels; ++i)
            self->m_recorder->setVolume(value, i);
    });
    volumeBtn()->setVolume(1.0f);
    volumeBtn()->setAudioEnabled(true);

    connect(panelUi->audioDeviceSelectBtn, &QPushButton::clicked, this, &ScreenRecorderWindow::audiosSelect);
    connect(panelUi->audioCheckBtn, &QPushButton::clicked, this, &ScreenRecorderWindow::audioCheckAction);
    connect(panelUi->systemAudioAlertBtn, &QPushButton::clicked, this,
            &ScreenRecorderWindow::showAlertAction);
    connect(panelUi->audioInableBtn, &QPushButton::clicked, this,
            &ScreenRecorderWindow::shouAudioAlertAction);
}

void ScreenRecorderWindow::setUpDevices()
{
    if (m_listener)
        m_listener->pauseListener();
    setAudioDevices(allDevices());
    setCameraDevices(ScreenRecorder::videoDevices());
    const quint64 stored = GeneralSettings::defaults().recordAudioType();
    if ((stored == 2 || stored == 3) && hasAudioDriver()) {
        setAudioDevice(std::nullopt);
        setRecordType(int(stored));
        AutoAudioCenter::defaultCenter().configAudioForType(2);
    } else if (stored == 1) {
        setAudioDevice(std::nullopt);
        setRecordType(1);
        AutoAudioCenter::defaultCenter().configAudioForType(0);
    } else {
        setAudioDevice(AudioCaptureDevice::defaultDevice());
        setRecordType(4);
    }
}

void ScreenRecorderWindow::setUpObservers()
{
    QPointer<ScreenRecorderWindow> self(this);
    platform::Dispatch::after(0.3, [self] {
        if (self)
            self->updateAudioDevicesMenu();
    });

    m_observers.push_back(std::make_shared<RecorderDeviceWatch>([self](bool connected) {
        if (!self)
            return;
        if (connected)
            self->connectDevice();
        else
            self->disconnectDevice();
    }));
    connect(qApp, &QCoreApplication::aboutToQuit, this, &ScreenRecorderWindow::applicationWillTerminate);

    platform::Dispatch::after(0.6, [self] {
        if (self)
            self->updateAudioLinster();
    });
}

void ScreenRecorderWindow::connectDevice()
{
    setCameraDevices(ScreenRecorder::videoDevices());
    QPointer<ScreenRecorderWindow> self(this);
    platform::Dispatch::after(0.3, [self] {
        if (!self)
            return;
        self->setAudioDevices(allDevices());
        self->updateAudioLinster();
    });
}

void ScreenRecorderWindow::disconnectDevice()
{
    connectDevice();
}

// Sources and devices ---------------------------------------------------------------------------------

QList<AudioCaptureDevice> ScreenRecorderWindow::allDevices()
{
    return AudioCaptureDevice::offeredDevices();
}

bool ScreenRecorderWindow::hasAudioDriver() const
{
    return !AudioCaptureDevice::devices().isEmpty() && AutoAudioCenter::defaultCenter().hasVidlarkDriver();
}

void ScreenRecorderWindow::setAudioDevice(const std::optional<AudioCaptureDevice>& device)
{
    m_audioDevice = device && m_audioDevices.contains(*device) ? device : std::nullopt;
    applySoundState();
    updateAudioDevicesMenu();
}

void ScreenRecorderWindow::setRecordType(int type)
{
    m_recordType = type;
    applySoundState();
    updateAudioDevicesMenu();
}

void ScreenRecorderWindow::setAudioDevices(const QList<AudioCaptureDevice>& devices)
{
    m_audioDevices = devices;
    setAudioDevice(m_audioDevice);
}

void ScreenRecorderWindow::setIsHaveAudioPrivity(bool privity)
{
    m_isHaveAudioPrivity = privity;
    panelUi->audioInableBtn->setVisible(!privity);
}

void ScreenRecorderWindow::applySoundState()
{
    const bool soundOn = m_audioDevice.has_value() || AudioSourceMenuRules::isAutomatic(m_recordType);
    volumeBtn()->setEnabled(soundOn);
    volumeBtn()->setAudioEnabled(soundOn);
}

std::optional<AudioCaptureDevice> ScreenRecorderWindow::meteredDevice() const
{
    if (AudioSourceMenuRules::isAutomatic(m_recordType))
        return AudioCaptureDevice::aggDevice();
    return m_recordType == 4 ? m_audioDevice : std::nullopt;
}

// Menu ---------------------------------------------------------------------------------------------------

void ScreenRecorderWindow::updateAudioDevicesMenu()
{
    QStringList names;
    for (const AudioCaptureDevice& device : m_audioDevices)
        names << device.localizedName;
    const int chosen = m_audioDevice ? int(m_audioDevices.indexOf(*m_audioDevice)) : -1;
    const bool canPop = SystemAlertWindow::canPopWindow();
    const AudioSourceMenuRules::Menu menu = AudioSourceMenuRules::menuFor(
        names, chosen, m_recordType, AutoAudioCenter::defaultCenter().hasVidlarkDriver(), canPop);

    PopMenuEntryList groups;
    for (const AudioSourceMenuRules::Group& group : menu.groups) {
        PopMenuEntryList items;
        for (const AudioSourceMenuRules::Entry& entry : group.entries)
            items.append(PopMenuItems::itemForTitle(entry.title, entry.check, false));
        groups.append(group.btnImage.isEmpty()
                          ? PopMenuItems::groupForGroupTitle(group.title, items)
                          : PopMenuItems::groupForGroupTitle(group.title, items, group.btnImage));
    }
    m_audioDeviceSelectPopMenu->setItems(groups);
    panelUi->systemAudioAlertBtn->setVisible(!menu.driverPresent && canPop);
    panelUi->audioDeviceSelectTitleTF->setText(menu.shownTitle);
}

void ScreenRecorderWindow::audioMenuChosen(PopMenuWindow* menu, qint64 groupIndex,
                                           const std::optional<QString>& title)
{
    QPointer<ScreenRecorderWindow> self(this);
    if (!title) {
        if (groupIndex == 1)
            QDesktopServices::openUrl(QUrl(platform::localized(kAudioSourcesHelpAddress)));
        return;
    }
    const bool twoGroups = menu->items().size() >= 2;
    if (groupIndex != 0 || !twoGroups) {
        const std::optional<AudioCaptureDevice> listened = listenedDevice(m_listener);
        const quint64 i = menu->indexOfSelectedForGroup(quint64(groupIndex));
        if (i == 0) {
            m_recordType = 0;
            m_audioDevice.reset();
        } else if (qsizetype(i - 1) < m_audioDevices.size()) {
            m_recordType = 4;
            m_audioDevice = m_audioDevices.at(qsizetype(i - 1));
        }
        applySoundState();
        if (m_listener && listened != m_audioDevice)
            m_listener->pauseListener();
        // The menu is rebuilt once its own click has been handled.
        platform::Dispatch::async([self] {
            if (self)
                self->updateAudioDevicesMenu();
        });
        platform::Dispatch::after(1.0, [self] {
            if (self)
                self->updateAudioLinster();
        });
    } else {
        chooseAutomaticSource(int(menu->indexOfSelectedForGroup(0)) + 1);
    }
    platform::Dispatch::after(0.3, [self] {
        if (self)
            self->m_audioDeviceSelectPopMenu->hidden();
    });
}

// An "Auto" kind: the routing centre picks the devices a moment later. The
// computer's sound needs the virtual device: it is made without a word, and
// only a server that refuses brings the alert, whose Fix Now comes back here
// once the device is there. Until then the marks go back to the source
// recorded.
void ScreenRecorderWindow::chooseAutomaticSource(int kind)
{
    QPointer<ScreenRecorderWindow> self(this);
    const bool soundReady = kind == 1 || (VirtualAudioCheck::ensure(
                                              [self, kind] {
                                                  if (self && AudioCaptureDevice::plugDevice())
                                                      self->chooseAutomaticSource(kind);
                                              },
                                              VirtualAudioCheck::Prompt::Always) &&
                                          AudioCaptureDevice::plugDevice());
    if (!soundReady) {
        platform::Dispatch::async([self] {
            if (self)
                self->setAudioDevice(self->m_audioDevice);
        });
        return;
    }
    if (m_listener && listenedDevice(m_listener) != AudioCaptureDevice::aggDevice())
        m_listener->pauseListener();
    m_recordType = kind;
    applySoundState();
    platform::Dispatch::after(0.3, [self, kind] {
        if (!self)
            return;
        AutoAudioCenter::defaultCenter().configAudioForType(kind == 1 ? 0 : 2);
        self->updateAudioLinster();
        self->setAudioDevice(std::nullopt);
    });
}

void ScreenRecorderWindow::audiosSelect()
{
    hideAdvice();
    hideCameraMenu();
    PopMenu* menu = m_audioDeviceSelectPopMenu.get();
    if (menu->isVisible()) {
        menu->hidden();
        panelUi->audioDeviceSelectBtn->setEnabled(true);
        setAlphaValue(panelUi->audioDeviceSelectItemView, 1.0);
        return;
    }
    menu->setEditEnable(true);
    menu->setNeedCover(false);
    menu->showInView(panelUi->audioDeviceSelectItemView);
    panelUi->audioDeviceSelectBtn->setEnabled(false);
    setAlphaValue(panelUi->audioDeviceSelectItemView, 0.5);
    if (!AudioSettingGuideWindow::didShowAudioGuide()) {
        QPointer<ScreenRecorderWindow> self(this);
        platform::Dispatch::async([self] {
            if (self)
                self->showAudioSettingGuide();
        });
    }
}

void ScreenRecorderWindow::showAudioSettingGuide()
{
    PopMenu* menu = m_audioDeviceSelectPopMenu.get();
    AudioSettingGuideWindow* guide = AudioSettingGuideWindow::window();
    // The level first: a change of window flags may make the native window anew.
    setWindowLevel(guide, kStatusWindowLevel);
    guide->setCanJoinAllSpaces(m_collectionBehavior & kJoinAllSpaces);
    // Clicks on the tour must not close the menu it explains.
    menu->setDisableEvents(true);
    QPointer<ScreenRecorderWindow> self(this);
    guide->setCloseHander([self] {
        platform::Dispatch::after(1.0, [self] {
            if (!self)
                return;
            self->m_audioDeviceSelectPopMenu->setDisableEvents(false);
            self->m_audioDeviceSelectPopMenu->setVisible(true);
        });
    });
    // The rows of the "Auto" group, then the header of "More"; without the
    // "Auto" group only the header, which is then the first.
    const auto step = [menu](const char* text, const char* button, qint64 group, qint64 cell) {
        return AudioGuideItem::itemForDescription(platform::localized(text), platform::localized(button),
                                                  menu->frameWithGroupIndex(group, cell));
    };
    QList<AudioGuideItem> items;
    if (SystemAlertWindow::canPopWindow()) {
        items = {step("Record your own voice or surrounding sound", "Next", 0, 0),
                 step("Record computer audio", "Next", 0, 1),
                 step("Record your own voice (or surrounding sound) and computer audio", "Next", 0, 2),
                 step("Click to learn more about audio sources", " OK ", 1, PopMenuWindow::kNotFound)};
    } else {
        items = {step("Click to learn more about audio sources", " OK ", 0, PopMenuWindow::kNotFound)};
    }
    guide->setGuideItems(items);
    guide->setFrame(windowFrame(this), false);
    guide->setVisible(true);
    guide->raise();
}

// Level meter ------------------------------------------------------------------------------------------

void ScreenRecorderWindow::updateAudioLinster()
{
    AutoAudioCenter::defaultCenter().deviceCenter().setInputVolume(
        AudioSourceMenuRules::defaultInputVolumeFor(m_recordType));
    const std::optional<AudioCaptureDevice> metered = meteredDevice();
    const QList<AudioCaptureDevice> devices = metered ? QList{*metered} : QList<AudioCaptureDevice>{};

    if (!m_listener)
        m_listener = &AudioListener::defaultListener();
    if (!m_listener->listener()) {
        QPointer<QWidget> bar(panelUi->audioCheckItem);
        m_listener->setListener([bar](const AudioSampleBuffer&, float level) {
            if (!bar)
                return;
            // The bar grows upwards from its bottom edge.
            const int height = int(qBound(0.0f, level, 1.0f) * kLevelBarHeight);
            const QRect frame = bar->geometry();
            bar->setGeometry(frame.x(), frame.bottom() + 1 - height, frame.width(), height);
        });
    }
    if (isRecording()) {
        m_listener->setDevices({});
        return;
    }
    const QList<AudioCaptureDevice> current = m_listener->devices();
    if (devices.value(0) == current.value(0) && devices.isEmpty() == current.isEmpty())
        m_listener->continueListener();
    else
        m_listener->setDevices(devices);
}

void ScreenRecorderWindow::stopListener()
{
    if (!m_listener)
        return;
    m_listener->setListener(nullptr);
    m_listener->stopListener();
    m_listener = nullptr;
}

// Advice, check window, tips and the virtual device -----------------------------------------------------

void ScreenRecorderWindow::showAudioAlertWithBlock(std::function<void()> completion)
{
    platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
    if (defaults.boolForKey(kScreenRecordAudioCheckAlertKey)) {
        if (completion)
            completion();
        return;
    }
    AlertWindow* alert = AlertWindow::window();
    m_audioAlertWindow = alert;
    alert->setEnabledAutoHidden(false);
    alert->setTitleString(platform::localized("Audio Detection"));
    alert->setAlertString(platform::localized(
        "To ensure a normal audio recording, we recommend you take an audio detection testing."));
    alert->setDoneBtnTitle(platform::localized("Test Audio Recording"));
    QPointer<ScreenRecorderWindow> self(this);
    alert->setHander([self, completion](bool pressed) {
        if (self)
            self->m_audioAlertWindow = nullptr;
        if (pressed && self)
            self->showAudioCheckWindowWithBlock(completion);
        else if (completion)
            completion();
    });
    QPointer<AlertWindow> shown(alert);
    platform::Dispatch::after(0.3, [self, shown] {
        if (self && shown)
            shown->showForView(self->panelUi->audioCheckItem);
    });
    defaults.setBool(true, kScreenRecordAudioCheckAlertKey);
    defaults.synchronize();
}

void ScreenRecorderWindow::showAudioCheckWindowWithBlock(std::function<void()> completion)
{
    const std::optional<AudioCaptureDevice> mic = AudioCaptureDevice::defaultMicDevice();
    const std::optional<AudioCaptureDevice> sys = AudioCaptureDevice::plugDevice();
    const AudioLinsterEntry micEntry{platform::localized("Microphone"), mic};
    const AudioLinsterEntry sysEntry{platform::localized("System Sound"), sys};
    QList<AudioLinsterEntry> entries;
    if (m_audioDevice)
        entries = {{QString(), m_audioDevice}};
    else if (m_recordType == 3 && mic && sys)
        entries = {micEntry, sysEntry};
    else if (m_recordType == 2 && sys)
        entries = {sysEntry};
    else if (m_recordType == 1 && mic)
        entries = {micEntry};
    else if ((m_recordType == 0 || m_recordType == 4) && mic && sys)
        entries = {micEntry, sysEntry};
    if (entries.isEmpty())
        return;

    AudioLinsterWindow* check = AudioLinsterWindow::window();
    m_audioCheckWindow = check;
    QPointer<ScreenRecorderWindow> self(this);
    check->setHander([self, check, completion] {
        if (completion)
            completion();
        if (self && self->m_audioCheckWindow == check)
            self->m_audioCheckWindow = nullptr;
        check->deleteLater();
    });
    check->setAudiosInfo(entries);
    check->showForView(panelUi->audioCheckItem);
}

void ScreenRecorderWindow::audioCheckAction()
{
    showAudioCheckWindowWithBlock(nullptr);
}

// The warning beside the sources, shown while the virtual device is missing:
// the device is made (the alert says so only when the server refuses it),
// and the menu then offers the computer's sound plainly.
void ScreenRecorderWindow::showAlertAction()
{
    m_audioDeviceSelectPopMenu->hidden();
    hideCameraMenu();
    hideAdvice();
    QPointer<ScreenRecorderWindow> self(this);
    const auto offerDevices = [self] {
        if (self)
            self->setAudioDevices(allDevices());
    };
    if (VirtualAudioCheck::ensure(offerDevices, VirtualAudioCheck::Prompt::Always))
        offerDevices();
}

void ScreenRecorderWindow::shouAudioAlertAction()
{
    if (m_alertNewWindow && m_alertNewWindow->isVisible())
        return;
    m_alertNewWindow = AlertInableScreenWindow::window();
    m_alertNewWindow->setIsAudio(true);
    m_alertNewWindow->showForView(panelUi->audioInableBtn);
    setWindowLevel(m_alertNewWindow.get(), kMainMenuWindowLevel);
    m_alertNewWindow->setPrivatyType(5);
    QPointer<ScreenRecorderWindow> self(this);
    m_alertNewWindow->setHandle([self](bool done) {
        if (!self || !done)
            return;
        // Released once its own button press is over.
        platform::Dispatch::async([self] {
            if (!self || !self->m_alertNewWindow)
                return;
            self->m_alertNewWindow->hide();
            ChildWindows::removeChildWindow(ChildWindows::parentWindow(self->m_alertNewWindow.get()),
                                            self->m_alertNewWindow.get());
            self->m_alertNewWindow.reset();
        });
    });
}

} // namespace app
