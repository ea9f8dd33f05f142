#pragma once

#include "app/audio/AudioCaptureDevice.h"
#include "app/audio/TJAudioDevice.h"
#include "platform/foundation/NotificationCenter.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAbstractButton;

namespace Ui {
class GeneralSettingWindow;
class GeneralSettingGeneralPage;
class GeneralSettingShortcutsPage;
class GeneralSettingRecordingPage;
} // namespace Ui

namespace app {

// The preferences window: a bar of page buttons over three pages (general,
// shortcuts, recording). Every control writes the settings at the moment it
// changes, so the window only shows and edits. One window serves the whole
// process; closing it hides it and calls the disappear handler.
//
// Each page has its own form and source file besides this shell:
// GeneralSettingWindowGeneral.cpp, GeneralSettingWindowShortcuts.cpp and
// GeneralSettingWindowRecording.cpp. Main thread only.
class GeneralSettingWindow : public QWidget
{
    Q_OBJECT

public:
    using DisapperHander = std::function<void(GeneralSettingWindow* window)>;

    static GeneralSettingWindow* window();
    // Lets the recorder windows open the preferences (RecorderSurroundings);
    // the window itself is made when they first ask for it.
    static void install();
    ~GeneralSettingWindow() override;

    // Called with the window when the user closes it.
    void setDisapperHander(DisapperHander hander) { m_disapperHander = std::move(hander); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    GeneralSettingWindow();

    // The pages' loaders, each run once while the window is made.
    void loadGeneralSettingViews();
    void loadShortCutsSettingViews();
    void loadRecordSettingViews();

    std::unique_ptr<Ui::GeneralSettingWindow> ui;
    DisapperHander m_disapperHander;

    // General page.
    std::unique_ptr<Ui::GeneralSettingGeneralPage> m_generalPage;

    // Shortcuts page.
    std::unique_ptr<Ui::GeneralSettingShortcutsPage> m_shortcutsPage;

    // Recording page.
public:
    // 0: Auto (the program routes the sound), 1: Custom (the chosen
    // microphone and speaker); follows the stored useAutoAudioSetting.
    unsigned recordMode() const;
    // Stores the mode, shows it and applies its audio routing. Auto without
    // the virtual device offers the driver alert when it may appear, else
    // puts the routing back as it was.
    void setRecordMode(unsigned mode);
    // Rebuild a device menu ("Same as System" first) and select the device,
    // or "Same as System" when it is none or not listed.
    void setSelectInputDevice(const std::optional<AudioCaptureDevice>& device);
    void setSelectOutputDevice(const std::optional<TJAudioDevice>& device);
    int recordFileType() const;
    void setRecordFileType(int type);
    int recordQuality() const;
    void setRecordQuality(int quality);
    bool rememberLastPosition() const;
    void setRememberLastPosition(bool remember);

    // The page's buttons.
    void rs_ModeAction(QAbstractButton* sender);
    void rs_HelpAction();
    void rs_RemmemberLastPostionAction();
    void rs_ResetDefaultAction();
    // A capture device came or went: the device menus list what is there
    // now and show the stored choices; nothing is stored or routed.
    void connectDevice();
    void disconnectDevice();

private:
    void setUpRecordSettingTexts();
    void setUpRecordSettingMenus();
    void layOutRecordSettingViews();
    void observeCaptureDevices();
    void reloadAudioDevices();
    // Centres the child window on this one and shows it above.
    void showChildWindowCentred(QWidget* child);

    std::unique_ptr<Ui::GeneralSettingRecordingPage> m_recordingPage;
    QList<AudioCaptureDevice> m_inputDevices;
    QList<TJAudioDevice> m_outputDevices;
    std::vector<platform::ObserverToken> m_captureDeviceObservers;
};

} // namespace app
