#pragma once

#include "app/audio/AudioCaptureDevice.h"
#include "app/audio/TJAudioDevice.h"
#include "platform/foundation/NotificationCenter.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAbstractButton;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPropertyAnimation;
class QPushButton;

namespace Ui {
class GeneralSettingWindow;
class GeneralSettingGeneralPage;
class GeneralSettingShortcutsPage;
class GeneralSettingRecordingPage;
} // namespace Ui

namespace app {

class PopMenu;

// The preferences window: a bar of page buttons over three pages (general,
// shortcuts, recording). Every control writes the settings at the moment it
// changes, so the window only shows and edits. One window serves the whole
// process; closing it hides it and calls the disappear handler.
//
// Switching pages keeps the window's top edge and width and makes it as tall
// as the bar plus the page. While the window is the active one, every key
// press of the application reaches the shortcuts page's capture first (the
// key-down monitor).
//
// Each page has its own form and source file besides this shell:
// GeneralSettingWindowGeneral.cpp, GeneralSettingWindowShortcuts.cpp and
// GeneralSettingWindowRecording.cpp. Main thread only.
class GeneralSettingWindow : public QWidget
{
    Q_OBJECT

public:
    using DisapperHander = std::function<void(GeneralSettingWindow* window)>;

    // Page indexes.
    enum PageType { GeneralPage = 0, ShortcutsPage = 1, RecordingPage = 2 };

    static GeneralSettingWindow* window();
    // Lets the recorder windows open the preferences (RecorderSurroundings);
    // the window itself is made when they first ask for it.
    static void install();
    ~GeneralSettingWindow() override;

    int type() const { return m_type; }
    // Shows the page of that index; animated when the user picked it in the
    // bar. Either way the shortcuts page leaves its capture modes.
    void setType(int type, bool animated = false);

    // Called with the window each time the user closes it.
    DisapperHander disapperHander() const { return m_disapperHander; }
    void setDisapperHander(DisapperHander hander) { m_disapperHander = std::move(hander); }

    // The key-down monitor: an application-wide event filter, installed once
    // the window is made and removed with it.
    void addMonitor();
    void removeMonitor();

protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    GeneralSettingWindow();

    void styleShell();
    // Moves the window to `frame`, at once or animated, and then holds its
    // height there (the user does not resize it).
    void setPageFrame(const QRect& frame, bool animated);

    // The pages' loaders, each run once while the window is made; the
    // general page's sets its page up once and then fills it, which it does
    // again after every folder change (loadGeneralSettingViews).
    void setUpGeneralSettingViews();
    void loadShortCutsSettingViews();
    void loadRecordSettingViews();

    std::unique_ptr<Ui::GeneralSettingWindow> ui;
    QList<QWidget*> m_settingViews;
    int m_type = GeneralPage;
    DisapperHander m_disapperHander;
    QPointer<QPropertyAnimation> m_frameAnimation;
    bool m_monitorInstalled = false;
    // The key press the monitor last saw (one press arrives as a shortcut
    // check and then as the press itself) and whether the capture took it.
    struct KeyDownStamp
    {
        quint64 timestamp = 0;
        quint32 scanCode = 0;
        int key = 0;
        int modifiers = 0;
        bool operator==(const KeyDownStamp&) const = default;
    };
    std::optional<KeyDownStamp> m_lastKeyDown;
    bool m_lastKeyDownTaken = false;

    // General page.
public:
    // The folder chooser: asks for one existing folder, starting in
    // `startFolder`, window-modal on `sheetParent`, and calls `chosen` with
    // it when the user picks one (never when the user cancels).
    using FolderChooser = std::function<void(QWidget* sheetParent, const QString& startFolder,
                                             std::function<void(const QString& chosen)> chosen)>;
    // Shows a folder in the file browser.
    using FolderOpener = std::function<void(const QString& folder)>;

    bool showTimerAnimated() const;
    void setShowTimerAnimated(bool show);
    bool captureMouseClick() const;
    void setCaptureMouseClick(bool capture);

    // The live ones open a QFileDialog and the desktop's file browser; tests
    // substitute their own.
    void setFolderChooser(FolderChooser chooser) { m_folderChooser = std::move(chooser); }
    void setFolderOpener(FolderOpener opener) { m_folderOpener = std::move(opener); }
    static void chooseFolderInDialog(QWidget* sheetParent, const QString& startFolder,
                                     std::function<void(const QString& chosen)> chosen);
    static void showFolderInBrowser(const QString& folder);

private:
    enum class SavedFolderKind { Video, Audio };
    struct SavedFolderRow
    {
        QWidget* itemView;
        QLineEdit* field;
        QPushButton* button;
        std::unique_ptr<PopMenu>& menu;
    };
    SavedFolderRow savedFolderRow(SavedFolderKind kind);
    QString savedFolder(SavedFolderKind kind) const;

    void loadGeneralSettingViews();
    void layoutGeneralSwitches();
    void loadSavedFolderRow(SavedFolderKind kind);
    void showTimerAction();
    void captureClickAction();
    // Opens or closes the folder menu of the row.
    void savedPathSelected(SavedFolderKind kind);
    void savedPathMenuHidden(SavedFolderKind kind);
    void savedPathChosen(SavedFolderKind kind, const QString& title);
    void checkChosenFolder(SavedFolderKind kind, const QString& folder);
    void applySavedFolder(SavedFolderKind kind, const QString& folder);

    // The disk alerts, window-modal on this window; `complention` is true
    // when the user accepts the disk.
    void showReadonlyWithComplention(std::function<void(bool)> complention);
    void showMsdosWithComplention(std::function<void(bool)> complention);
    void showUSBDiscWithComplention(std::function<void(bool)> complention);
    void showDiskAlert(const char* message, bool offersCancel, std::function<void(bool)> complention);

    std::unique_ptr<Ui::GeneralSettingGeneralPage> m_generalPage;
    std::unique_ptr<PopMenu> m_videoSavedPathPopMenu;
    std::unique_ptr<PopMenu> m_audioSavedPathPopMenu;
    FolderChooser m_folderChooser;
    FolderOpener m_folderOpener;

    // Shortcuts page.
    friend class GeneralSettingShortcutsTest;

    // Capture modes: while one is on, the next key combination with a
    // modifier becomes that shortcut. At most one is on.
    void setIsModifyPausingShortCut(bool modify);
    void setIsModifyStopShortCut(bool modify);
    // A key press (or Qt's shortcut check before it, QEvent::ShortcutOverride)
    // while this window is active. Answers true when capture takes the
    // combination: the event must then go no further, so that the
    // combination's own shortcut in the program does not act.
    bool handleKeyDown(QKeyEvent* event);

    void setEnabledRecordShortCut(bool enabled);
    void setPausingCuts(const QStringList& shortcut);
    void setStopCuts(const QStringList& shortcut);
    // Shows the shortcut text centred on the button, with `color` behind the
    // text (none: nothing).
    void setString(const QString& text, const std::optional<QColor>& color, QPushButton* button);
    void enabledRecordShortCutAction();
    void modifyPausingShortCutAction();
    void modifyStopShortCutAction();
    void resetShortCutAction();
    // The page's height: the switch block, plus the shortcut block when the
    // shortcuts are on.
    void updateShortCutPageHeight();
    // The combination of the key event, when capture would take it: one with
    // a modifier and a named key.
    static std::optional<QStringList> capturedCombination(const QKeyEvent* event);

    std::unique_ptr<Ui::GeneralSettingShortcutsPage> m_shortcutsPage;
    bool m_isModifyPausingShortCut = false;
    bool m_isModifyStopShortCut = false;

public:
    // Recording page.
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
    // Stores whether the program receives AirPlay; the check box follows
    // the stored value, however it changes.
    bool airPlayReceiverEnabled() const;
    void setAirPlayReceiverEnabled(bool enabled);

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
    void observeAirPlayReceiverSwitch();
    void reloadAudioDevices();
    // Centres the child window on this one and shows it above.
    void showChildWindowCentred(QWidget* child);

    std::unique_ptr<Ui::GeneralSettingRecordingPage> m_recordingPage;
    QList<AudioCaptureDevice> m_inputDevices;
    QList<TJAudioDevice> m_outputDevices;
    std::vector<platform::ObserverToken> m_captureDeviceObservers;
    platform::ObserverToken m_airPlayReceiverObserver;
};

} // namespace app
