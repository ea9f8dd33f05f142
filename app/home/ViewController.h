#pragma once

#include "app/airplay/AirDeviceRecorderWindow.h"
#include "app/airplay/OMAirplayManagerDelegate.h"
#include "app/capture/CaptureDevices.h"
#include "app/capture/RecordingFinisher.h"
#include "app/editor/EditWindowProcessWindow.h"
#include "app/home/RecorderControls.h"
#include "app/recorders/AlertActionWindow.h"
#include "app/recorders/AudioRecorderWindow.h"
#include "app/recorders/CameraRecorderWindow.h"
#include "app/recorders/DeviceRecorderWindow.h"
#include "app/recorders/ScreenRecorderWindow.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TouchBar.h"

#include <QFileDialog>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QMenuBar;
class QWidget;
namespace Ui {
class ViewController;
}

namespace app {

class DeviceScrubber;

// The home controller: the recorder and tool cards of the home window, the
// entry into every recorder, and what the user sees of each finished
// recording (the join's progress, its registration, the recordings list);
// RecordingFinisher makes the files. It keeps the running recorders in one
// bit mask and the busy tools in another, and from them enables the cards
// and the main menu's recorder items, keeps the home window minimised while
// something else has the stage, holds off display sleep and routes the sound
// devices. It takes the status item's commands, and fills the home touch
// bar's record popover with the device scrubber.
//
// It is the AirPlay receiver's delegate, and runs the receiver while the
// preferences allow receiving AirPlay: from the start when they do, and
// from the moment the user switches it on until it is switched off.
//
// Main thread only; owned by the application delegate. Its view belongs to
// the home window once placed there.
class ViewController : public QObject, public platform::TouchBarDelegate, public OMAirplayManagerDelegate
{
    Q_OBJECT

public:
    // Bits of recodeType().
    enum RecorderKind { Screen = 1, Camera = 2, IOSDevice = 4, Audio = 8 };
    // Bits of operateType().
    enum OperateBit { RecorderBusy = 0x1000, EditorBusy = 0x2000, ConverterBusy = 0x4000, PlayerBusy = 0x8000 };
    // The status item's command actions.
    enum StatusAction { StartAction = 0, PauseAction = 1, StopAction = 2, EditAction = 3, ConvertAction = 4,
                        HotKeyStartAction = 5 };
    // The recorder kinds whose windows this build has.
    static constexpr int kBuiltRecorders = Screen | Camera | IOSDevice | Audio;
    // The permission guide's page for the sound settings.
    static constexpr quint64 kAudioSettingsGuidePage = 3;

    // A status command is handled this much after it came.
    static constexpr double kStatusCommandDelay = 1.0 / 30.0;
    // The status item's audio start reaches the recorder this much later.
    static constexpr double kStatusAudioStartDelay = 1.0;
    // The home window follows the busy state this much later.
    static constexpr double kWindowStateDelay = 0.1;
    // The recorder window is hidden at once and closed this much later.
    static constexpr double kRecorderCloseDelay = 0.1;
    // The recordings list opens this much after the recorder went.
    static constexpr double kFilelistDelay = 0.35;
    // Three days: the rating prompt is considered after the third recording
    // within them, or on any recording after them.
    static constexpr qint64 kRatingGraceSeconds = 259200;

    static inline const QString kSoundGuideAlertKey = QStringLiteral("sound_guide_alert");

    // The time a recording is finished at; the finished-file names use it.
    using Clock = RecordingFinisher::Clock;
    // Shows a folder in the file manager.
    using FolderOpener = std::function<void(const QString& folder)>;
    // Shows the recordings list for a recorder kind; `closed` runs once the
    // user closes it.
    using FilelistOpener = std::function<void(int recodeType, std::function<void()> closed)>;

    explicit ViewController(QObject* parent = nullptr);
    ~ViewController() override;

    // The cards; the home window shows them as its content.
    QWidget* view() const { return m_view; }
    // The window whose content view() is: minimised while busy.
    void setHomeWindow(QWidget* window);
    // The main menu's bar, where the recorder items (tags 1-4) are found.
    void setMainMenuBar(QMenuBar* bar);
    void setClock(Clock clock) { m_clock = std::move(clock); }
    void setFolderOpener(FolderOpener opener) { m_folderOpener = std::move(opener); }
    void setFilelistOpener(FilelistOpener opener) { m_filelistOpener = std::move(opener); }

    // --- state
    int recodeType() const { return m_recodeType; }
    void setRecodeType(int type);
    int operateType() const { return m_operateType; }
    void setOperateType(int type);
    // A tool window opened or closed: recomputes operateType. Runs whenever
    // a player window opens or closes.
    void windowStatusUpdate();
    // Routes the sound devices as the preferences say; nothing while a
    // recorder runs, nor once the recordings list, the editor or the
    // converter took the sound over, until a screen recording is asked for.
    void updateAudioConfig();
    // A window of the program is being minimised: the device pop-up and the
    // iOS tip go away.
    void hiddenSubViews();
    // The main menu's recorder items (tags 1 screen, 2 camera, 3 iOS, 4 audio).
    QAction* nSRMenuItem() const;
    QAction* nCRMenuItem() const;
    QAction* nIOSRMenuItem() const;
    QAction* nARMenuItem() const;
    // Whether this computer may record iOS devices: always here; the model
    // rule for machines that name their model.
    static bool enableiOSRecorder();
    static bool enableiOSRecorderForModel(const QString& modelName);
    // Runs the status item's command (kind, action, object) at once; the
    // status item's callback defers it by kStatusCommandDelay.
    void handleStatusCommand(int kind, int action, const QVariant& object);

    // --- screen recording
    void screenRecord();
    ScreenRecorderWindow* screenRecorder() const { return m_screenRecorder; }
    CameraRecorderWindow* cameraRecorder() const { return m_cameraRecorder; }
    DeviceRecorderWindow* deviceRecorder() const { return m_deviceRecorder; }
    AudioRecorderWindow* audioRecorder() const { return m_audioRecorder; }
    AirDeviceRecorderWindow* airDeviceRecorder() const { return m_airDeviceRecorder; }
    // The joins of picture and sound running now, each showing its own
    // progress panel.
    int runningCombines() const { return m_runningCombines; }
    // Shows the recordings list; the home window stays minimised until it
    // closes. A list asked for by the screen recorder (recodeType Screen)
    // stands in for it: the screen bit stays set while the list is open, and
    // closing the list clears the bit and opens the recorder again. Asked
    // for again while open, the list keeps the kind it was opened for.
    // Without a list opener, the recordings folder is shown in the file
    // manager and the list counts as closed at once.
    void openFilelistWindowWithRecodeType(int recodeType);
    // The status item's and the hot keys' commands to the screen recorder.
    // Stop and the start key are ignored while the countdown runs.
    void pauseScreenRecording();
    void stopScreenRecording();
    void startScreenRecordingKey();
    // A finished screen recording, (video, audio) as the recorder gave them.
    void screenRecorderFinished(const QUrl& video, const QUrl& audio);

    // --- the other recorders' finishing, for their windows to call.
    // A finished camera or iOS recording: named, its sound beside it
    // (RecordingFinisher::nameSideBySide), registered. Answers the
    // registered path.
    QString finishMovie(const QString& video, const QString& audio);
    // A finished audio recording: moved into the audio folder
    // (RecordingFinisher::finishSound) and registered where it is then.
    // Answers the registered path.
    QString finishAudio(const QString& audio);
    void cameraRecod();
    void audioRecord();
    void iOSRecod();

    // --- editor and converter
    // Brings the editor forward, or lets the user choose a file for it.
    void editAction();
    // The user chooses a media file (a sheet on the home window, or modal
    // while the home window is miniaturised) and the editor opens it. From
    // the sheet, while the engine renders on its compute path, the editor
    // opens once the loading window has seen the GPU kernels built; closing
    // that window brings the home window back instead.
    void openEditWindow();
    // The file in a new editor: sound files as music, others as the clip;
    // the editor is shown when it took the file.
    void showEditWindow(const QUrl& url);
    // The status item's recent project, once the editor gave way; a project
    // whose media are gone is offered for deletion instead.
    void openProjectFromStatusItem(const QString& path);
    // The open file chooser, null when none is up.
    QFileDialog* editFileDialog() const { return m_editFileDialog; }
    // The loading window before the editor opens, null when none is up.
    EditWindowProcessWindow* processWindow() const { return m_processWindow; }
    // The converter, with the usage events of its card.
    void convertAction();
    // Brings the converter forward while it has unfinished jobs or shows;
    // otherwise the user chooses files (several at once) and the converter
    // opens with a job for each.
    void openConvertWindow();
    // The converter's file chooser, null when none is up.
    QFileDialog* convertFileDialog() const { return m_convertFileDialog; }

    // --- cabled iOS devices
    QList<CaptureDevices::Device> iOSDevices() const { return m_iOSDevices; }
    void setIOSDevices(const QList<CaptureDevices::Device>& devices);
    CaptureDevices::Device iOSDevice() const { return m_iOSDevice; }
    void setIOSDevice(const CaptureDevices::Device& device);
    // The attached muxed capture devices.
    static QList<CaptureDevices::Device> alliOSDevices();
    // The card's device pop-up and the main menu's iOS submenu.
    QMenu* deviceMenu() const { return m_deviceMenu; }
    QMenu* iOSSubmenu() const { return m_iOSSubmenu; }
    // The green dot on the iOS card: shown while a device is attached.
    QWidget* deviceStatusView() const { return m_deviceStatusView; }
    // The iOS tip under the device pop-up, null when none shows.
    AlertActionWindow* alertWindow() const { return m_alertWindow; }
    // The record popover's only item: the device scrubber, whose entry
    // selects that device and starts recording it.
    std::unique_ptr<platform::TouchBarItem> makeItemForIdentifier(platform::TouchBar& touchBar,
                                                                  const QString& identifier) override;
    // The scrubber of the last item made, null before.
    DeviceScrubber* scrubber() const { return m_scrubber.get(); }

    // --- AirPlay senders, listed after the cabled devices.
    // The receiver's devices (the named senders), in the order they came.
    static QList<std::shared_ptr<AirDevice>> airplaySenders();
    // The selected sender; none while a cabled device (or nothing) is.
    std::shared_ptr<AirDevice> airDevice() const { return m_airDevice.lock(); }
    void setAirDevice(const std::shared_ptr<AirDevice>& device) { m_airDevice = device; }
    // Each marks the device lists for the next refresh.
    void managerDidConnectToClient(OMAirplayManager* manager, AirDevice* device, DeviceControl* control) override;
    void managerDidDisconnectToClient(OMAirplayManager* manager, AirDevice* device,
                                      const std::optional<platform::Error>& error) override;
    // Whether the receiver runs because this controller started it.
    bool didStartAirplay() const { return m_didStartAirplay; }

signals:
    void recodeTypeChanged(int type);
    // A recording became the file at `path`, named and in its folder.
    void recordingFinished(const QString& path);
    // The recordings list was asked for (0 after a finished recording, else
    // the recorder's bit).
    void filelistRequested(int recodeType);
    // A device (a cabled one, an AirPlay sender) came or went, and the
    // device lists followed.
    void airplaySendersChanged();

private:
    void initViews();
    void installStatusCommands();
    void applyControls();
    void applyWindowState();
    // Before the editor plays: the virtual device takes the sound when it
    // is installed, otherwise the routing goes back to the system's.
    void routeAudioForPlayback();
    // The loading window, then the editor on `url` once it is done.
    void showProcessWindow(const QUrl& url);
    void dropProcessWindow();
    // The guide's sound page, whose Done leads on along `road` (the
    // recorder the user asked for); closed otherwise, the road ends.
    void showSoundPageThen(void (ViewController::*road)());
    // The screen road, once the computer's sound may be recorded.
    void continueScreenRecord();
    void startScreenRecording(int status);
    void finishScreenRecording(const RecordingFinisher::Result& result);
    void closeScreenRecorder();
    // The camera road.
    void cameraRecorderFinished(const QUrl& video, const QUrl& audio);
    // The sound recorder's road.
    void audioRecorderFinished(const QUrl& audio);
    // The cabled device's road.
    void startDeviceRecording();
    void deviceRecorderFinished(const QUrl& video);
    // The AirPlay sender's road.
    void startAirDeviceRecording(const std::shared_ptr<AirDevice>& sender);
    void airDeviceRecorderFinished(const QUrl& video, const QUrl& audio);
    // Hides a recorder window at once and closes it kRecorderCloseDelay later.
    static void closeRecorderWindow(QPointer<QWidget> window);
    void filelistClosed();
    void checkRating();
    bool countdownRuns() const;
    // The devices.
    void registerDeviceNotifications();
    void rebuildDeviceMenus();
    // An entry of a device view: the device it names, or nothing (and the
    // lists rebuilt) when that device has gone.
    CaptureDevices::Device deviceForEntry(const QString& uniqueID);
    void refreshDevices();
    // The devices came or went: the lists are refreshed once, on the next
    // turn of the event loop, however many changes came before it.
    void devicesChanged();
    // Each makes an entry the selection: the entry of the combined list at
    // `index` (cabled devices, then senders), the cabled device of that id,
    // the sender. False, with the lists rebuilt, when it is gone.
    bool selectDeviceAtIndex(qsizetype index);
    bool selectCabledDevice(const QString& uniqueID);
    bool selectSender(const std::shared_ptr<AirDevice>& sender);
    void reloadScrubber();
    void scrubberSelected(int index);
    QAction* menuItemWithTag(int tag) const;
    // The AirPlay receiver.
    void startAirplay();
    void airplayReceiverSwitched(bool enabled);
    // Every view of the device lists and every control they enable.
    void refreshDeviceLists();

    std::unique_ptr<Ui::ViewController> m_ui;
    QPointer<QWidget> m_view;
    QPointer<QWidget> m_homeWindow;
    QPointer<QMenuBar> m_menuBar;
    Clock m_clock;
    FolderOpener m_folderOpener;
    FilelistOpener m_filelistOpener;

    int m_recodeType = 0;
    int m_operateType = 0;
    // The routing may be applied: from the start and each time a screen
    // recording is asked for, until the recordings list, the editor or the
    // converter takes the sound over.
    bool m_needResetAudioConfig = false;
    // The kind the open recordings list was asked for first; none while no
    // list is open.
    std::optional<int> m_filelistKind;
    int m_runningCombines = 0;
    QPointer<ScreenRecorderWindow> m_screenRecorder;
    QPointer<CameraRecorderWindow> m_cameraRecorder;
    QPointer<DeviceRecorderWindow> m_deviceRecorder;
    QPointer<AudioRecorderWindow> m_audioRecorder;
    QPointer<AirDeviceRecorderWindow> m_airDeviceRecorder;
    QPointer<AlertActionWindow> m_alertWindow;
    QPointer<QFileDialog> m_editFileDialog;
    QPointer<EditWindowProcessWindow> m_processWindow;
    QUrl m_selectFileURL;
    QPointer<QFileDialog> m_convertFileDialog;

    QList<CaptureDevices::Device> m_iOSDevices;
    CaptureDevices::Device m_iOSDevice;
    std::weak_ptr<AirDevice> m_airDevice;
    QPointer<QMenu> m_deviceMenu;
    QPointer<QMenu> m_iOSSubmenu;
    QPointer<QWidget> m_deviceStatusView;
    std::vector<platform::ObserverToken> m_deviceObservers;
    // Runs refreshDeviceLists() once after changes.
    QTimer m_deviceListsRefresh;
    std::vector<platform::ObserverToken> m_windowObservers;
    // Never shown here: there is no touch bar to hold it.
    std::unique_ptr<DeviceScrubber> m_scrubber;

    bool m_didStartAirplay = false;
    platform::ObserverToken m_airplaySwitchObserver;
};

} // namespace app
