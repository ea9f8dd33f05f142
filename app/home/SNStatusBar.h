#pragma once

#include "app/capture/CaptureDevices.h"
#include "app/home/StatusMenuActions.h"
#include "app/recorders/RecorderSurroundings.h"
#include "platform/foundation/NotificationCenter.h"

#include <QList>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QSystemTrayIcon;
class QToolButton;
class QWidget;

namespace app {

// The status item: the program's icon in the system tray with the status
// menu (new recordings, files, projects, converter, the home window,
// preferences, quit), and the state the recorders report to it (recording,
// paused, the countdown, the elapsed times).
//
// It shows one of two modes: while a screen recording runs (recordtype has
// bit 1 and screenRecording), the control view with pause, stop and the
// elapsed time; otherwise the icon and the menu, with the running camera,
// device and audio recordings listed at the top of the menu.
//
// With a tray host the item is a QSystemTrayIcon (its context menu is the
// status menu; in control-view mode it shows the recording icon and a click
// offers pause and stop). Without one nothing floats over the desktop while
// idle - the home window reaches the menu through menu() - and during a
// screen recording the control view is a small frameless window on top at
// the primary screen's top right.
//
// The main menu's pause and stop items (RecordingMenuItems) follow the
// control view: shown while a screen recording runs, enabled with its
// buttons, the pause item named after the pause state.
//
// The item starts and stops nothing itself: every command goes to `hander`.
// One controller serves the process; made on first use, when it installs
// itself as the recorders' status item. Main thread only.
class SNStatusBar : public QObject, public RecordingStatusItem
{
    Q_OBJECT

public:
    // The command callback: kind (1 screen, 2 camera, 4 iOS device, 8 audio,
    // 0 none), action (0 start, 1 pause, 2 stop, 3 edit, 5 start by hot key)
    // and its object (a device for an iOS start, a project path to edit).
    using Hander = std::function<void(int kind, int action, const QVariant& object)>;
    // The home window's show (true) or hide (false) request.
    using WindowHander = std::function<void(bool show)>;

    static SNStatusBar* statusBar();
    ~SNStatusBar() override;

    void setHander(Hander hander) { m_hander = std::move(hander); }
    const Hander& hander() const { return m_hander; }
    void setWindowHander(WindowHander hander) { m_windowHander = std::move(hander); }
    const WindowHander& windowHander() const { return m_windowHander; }
    void setMenuActions(StatusMenuActions actions) { m_menuActions = std::move(actions); }

    // The recordings that run, in the same bits as the command's kind: picks
    // the mode, the running items and the enabled states.
    void setRecordtype(int type);
    int recordtype() const { return m_recordtype; }
    // Whether the home window is hidden or minimised: the show/hide item.
    void setMainWindowHide(bool hide);
    bool mainWindowHide() const;
    // The iOS devices connected by cable: the "Record iOS Dedudo" submenu.
    void setIOSDevices(const QList<CaptureDevices::Device>& devices);
    QList<CaptureDevices::Device> iOSDevices() const { return m_iOSDevices; }
    // The name of the device being recorded, for its elapsed-time item.
    void setIOSDeviceName(const QString& name) { m_iOSDeviceName = name; }
    QString iOSDeviceName() const { return m_iOSDeviceName; }
    // Recently edited project folders and recently opened files, in the
    // caller's order: the two recent submenus.
    void setProjects(const QStringList& projects);
    QStringList projects() const { return m_projects; }
    void setFiles(const QStringList& files);
    QStringList files() const { return m_files; }
    // The converter window shows: the check mark of "Convert Videos".
    void setShowConvertWindow(bool show);
    bool showConvertWindow() const;

    // The status menu, built on first use.
    QMenu* menu();

    // The tray icon; null when there is no tray.
    QSystemTrayIcon* mainItem() const { return m_mainItem; }
    // Without a tray the status menu hangs from a button at the right end of
    // the home window's menu bar; with one this does nothing.
    void hostMenuInBar(QMenuBar* bar);
    QToolButton* barButton() const;
    // The control window shown without a tray during a screen recording;
    // null while there is none on screen.
    QWidget* controlWindow() const;

    QPointF mainItemOrigin() const override;
    // Where the control view is on screen: the control window's frame, the
    // tray icon's in control-view mode, else empty.
    QRectF moveViewFrame() const override;

    void setEnabled(bool enabled) override;
    bool isEnabled() const { return m_enabled; }
    void setScreenRecording(bool recording) override;
    bool isScreenRecording() const { return m_screenRecording; }
    void setScreenPausing(bool pausing) override;
    bool isScreenPausing() const { return m_screenPausing; }
    // The title of the pause items, following the pause state.
    QString pauseMenuTitle() const;
    void setIsTimerView(bool timerView) override;
    bool isTimerView() const override { return m_timerView; }
    // Type 1 sets the control view's time, 2, 4 and 8 the running items'
    // titles; hours are not wrapped at 24.
    void updateRecordTime(quint64 seconds, int type) override;
    QString screenRecordTimeText() const;
    // Whether the control view (and not the icon and menu) is showing.
    bool isControlViewMode() const;
    // Refreshes the images and the running items for the current mode.
    void updateIcon();
    bool darkModeState() const;

    // "Record Computer Dedudo" is available: no screen recording runs and no
    // window on screen is a full-screen backdrop.
    bool canRecordScreen() const;

    // The menu's items.
    QAction* srMenuItem() const { return m_srMenuItem; }
    QAction* crMenuItem() const { return m_crMenuItem; }
    QAction* irMenuItem() const { return m_irMenuItem; }
    QAction* arMenuItem() const { return m_arMenuItem; }
    QAction* openItem() const { return m_openItem; }
    QAction* openRecentItem() const { return m_openRecentItem; }
    QAction* editItem() const { return m_editItem; }
    QAction* editRecentItem() const { return m_editRecentItem; }
    QAction* convertItem() const { return m_convertItem; }
    QAction* showMainItem() const { return m_showMainItem; }
    QAction* prefrenceItem() const { return m_prefrenceItem; }
    QAction* quitItem() const { return m_quitItem; }
    QAction* cameraRecordingItem() const { return m_cameraRecordingItem; }
    QAction* iOSRecordingItem() const { return m_iOSRecordingItem; }
    QAction* audioRecordingItem() const { return m_audioRecordingItem; }
    QAction* sepLineItem() const { return m_sepLineItem; }
    // The control view's buttons.
    QPushButton* screenRecordPauseBtn() const { return m_pauseButton; }
    QPushButton* screenRecordStartBtn() const { return m_stopButton; }
    QWidget* mainControlView() const { return m_controlView.get(); }

    // The commands (each brings the application forward first).
    void screenRecordAction();
    void cameraRecordAction();
    void audioRecordAction();
    void iOSRecordAction(QAction* sender);
    void editAction();
    void ri_editItemAction(QAction* sender);
    void showMainWindow();
    void prefrenceAction();
    void exit();
    // Stop: from the stop button (or the tray icon, or the application's
    // stop item through `mainItemButton()`) kind 1, from a running item its
    // kind; any other sender sends nothing.
    void stopRecordAction(QObject* sender);
    void screenPauseAction();
    // What the application's stop item passes as its sender.
    QObject* mainItemButton() const;
    // A pressed global hot key (the hot-key notification).
    void hotKeyPressed(quint32 keyCode, quint32 modifiers);

private:
    SNStatusBar();
    void buildMenu();
    void buildControlView();
    void fillDeviceMenu();
    void layoutRunningItems();
    void applyEnabledStates();
    void showControlView(bool show);
    void updateTrayIcon();
    void activateApplication();
    void send(int kind, int action, const QVariant& object = {});

    QSystemTrayIcon* m_mainItem = nullptr;
    QPointer<QToolButton> m_barButton;
    Hander m_hander;
    WindowHander m_windowHander;
    StatusMenuActions m_menuActions;
    int m_recordtype = 0;
    QString m_iOSDeviceName;
    QList<CaptureDevices::Device> m_iOSDevices;
    QStringList m_projects;
    QStringList m_files;
    bool m_enabled = true;
    bool m_screenRecording = false;
    bool m_screenPausing = false;
    bool m_timerView = false;
    bool m_layingOut = false;

    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QMenu> m_controlMenu; // the tray's menu in control-view mode
    QAction* m_srMenuItem = nullptr;
    QAction* m_crMenuItem = nullptr;
    QAction* m_irMenuItem = nullptr;
    QAction* m_arMenuItem = nullptr;
    QAction* m_openItem = nullptr;
    QAction* m_openRecentItem = nullptr;
    QAction* m_editItem = nullptr;
    QAction* m_editRecentItem = nullptr;
    QAction* m_convertItem = nullptr;
    QAction* m_showMainItem = nullptr;
    QAction* m_prefrenceItem = nullptr;
    QAction* m_quitItem = nullptr;
    QAction* m_cameraRecordingItem = nullptr;
    QAction* m_iOSRecordingItem = nullptr;
    QAction* m_audioRecordingItem = nullptr;
    QAction* m_sepLineItem = nullptr;
    QAction* m_controlPauseItem = nullptr;
    QAction* m_controlStopItem = nullptr;

    std::unique_ptr<QWidget> m_controlView;
    QPushButton* m_pauseButton = nullptr;
    QPushButton* m_stopButton = nullptr;
    QLabel* m_timeLabel = nullptr;

    platform::ObserverToken m_hotKeyObserver;
};

} // namespace app
