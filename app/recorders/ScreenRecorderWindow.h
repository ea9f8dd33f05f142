#pragma once

#include "app/audio/AudioCaptureDevice.h"
#include "app/recorders/AudioLinsterWindow.h"
#include "app/recorders/Recorder.h"
#include "app/recorders/RecordingEndWait.h"
#include "app/recorders/ScreenRecordDiskAlertWindow.h"
#include "app/recorders/TimerView.h"
#include "app/ui/AlertWindow.h"
#include "app/ui/AttributedString.h"
#include "app/ui/ZTMoveWindow.h"
#include "platform/media/CaptureDevice.h"
#include "platform/ui/TouchBar.h"

#include <QDateTime>
#include <QPointer>
#include <QRectF>
#include <QUrl>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QTimer;
namespace Ui {
class ScreenRecorderWindow;
class ScreenRecorderSettingPanel;
class RecordControlWindow;
} // namespace Ui
namespace platform {
struct Error;
} // namespace platform

namespace app {

class AlertWindow;
class AudioListener;
class AlertInableScreenWindow;
class AudioLinsterWindow;
class BasePopView;
class CapturePreviewView;
class PopMenu;
class PopMenuWindow;
class RecordTimer;
class ScreenRecordDiskAlertWindow;
class ScreenRecorder;
class SelectRectView;
class SizeInputView;
class TimerView;
class VolumeBtn;

// The screen recorder: a frameless, clear window over one whole display that
// hosts the area and window picker. Beside the picked area float the
// settings panel (size, quality, frame rate, recording type, audio source)
// and, while recording, the control bar (time, pause, stop). Record checks
// the free disk space, starts a capture session of the window or of the
// display area on the window's own ScreenRecorder, counts down, and then
// writes; the finished files go to `complention`.
//
// One window serves one recording: once stopped it refuses further record
// and stop requests. The home controller makes it with window(), then calls
// setIsHaveAudioPrivity, setComplention, start and setShowFileListHandle;
// after the completion it hides the window and closes it.
//
// Areas are in the window's points, origin at its bottom-left corner, y up.
// Every delayed step and callback holds the window weakly. Main thread only.
class ScreenRecorderWindow : public QWidget, public Recorder, public platform::TouchBarDelegate
{
    Q_OBJECT

public:
    using ShowFileListHandle = std::function<void()>;

    // Join-all-spaces bit of the collection behaviour.
    static constexpr unsigned kJoinAllSpaces = 1;
    // The one item of the touch bars: the time and the record button.
    static inline const QString kTouchBarItemIdentifier =
        QStringLiteral("com.vidlark.screenrecord.recording");
    // Longest wait for the recording's files when the program quits.
    static constexpr int kTerminateWaitMs = kRecordingEndWaitMs;

    // A new window, set up and hidden; owned by the caller.
    static ScreenRecorderWindow* window();
    ~ScreenRecorderWindow() override;

    // Where the free disk space is read (bytes, -1 unknown); tests put in
    // their own measure, and null puts back the recording folder's disk.
    static void setFreeDiskSpaceSource(std::function<qint64()> source);

    // Recorder ------------------------------------------------------------------
    // The completion's separate sound file comes from a window capture.
    void start() override;
    void pauseRecording() override;
    void resumeRecording() override;
    void finishWithComplention(Complention block) override;
    void exit();
    bool isRecording() const override;
    bool isPausing() const override { return m_isPausing; }
    bool isProcessing() const { return m_isProcessing; }
    Complention complention() const override { return m_complention; }
    void setComplention(Complention complention) override { m_complention = std::move(complention); }
    TimeHander timeHander() const override { return m_timeHander; }
    void setTimeHander(TimeHander hander) override { m_timeHander = std::move(hander); }
    void setShowFileListHandle(ShowFileListHandle handle) { m_showFileListHandle = std::move(handle); }
    QRectF cropRect() const;

    // Actions -------------------------------------------------------------------
    void recordAction();
    void recordScreenRedy();
    void pauseAction();
    void cancelAction();
    void settingAction();
    void showFilelistAction();
    void helpAction();
    double getMemorySize() const;
    bool canScreen(double bytes) const;
    // The program quits: a running recording is stopped and its files are
    // waited for (at most kTerminateWaitMs), so that they reach the completion.
    void applicationWillTerminate();
    void connectDevice();
    void disconnectDevice();

    // Schedule and length limit: -1 for none.
    qint64 startSeconds() const { return m_startSeconds; }
    // Waits for this time of day (seconds after local midnight), showing the
    // time left, and presses Record when it comes; -1 stops waiting.
    void setStartSeconds(qint64 seconds);
    // One wait step: shows the time left, and presses Record once it is due.
    void updateStartTime();
    // The moment the window waits for; null while it waits for none.
    QDateTime startDate() const;
    qint64 recordDuration() const { return m_recordDuration; }
    // Stores the length limit and shows it on the schedule button.
    void setRecordDuration(qint64 seconds);
    // The schedule button: opens the schedule window, or hides it when it shows.
    void durationControlAction();
    // Asks whether to give up the scheduled recording; the block hears true
    // when the user confirms. While one such question shows, in any recorder
    // window, another is answered false at once.
    void cancelWithComplention(const std::function<void(bool)>& complention);
    QPushButton* timeSettingBtn() const;
    QLabel* timerAlertLbl() const;

    // Control bar -----------------------------------------------------------------
    void setIsPausing(bool pausing);
    bool enableControl() const { return m_enableControl; }
    void setEnableControl(bool enable);
    void updateTimeLine();
    void updateControlWindowFrame();
    void updateControlWindowFrameWithCropRect(const QRectF& rect);
    AttributedString timerAlertTitle(bool pause) const;

    // Set-up and settings panel ---------------------------------------------------
    void updateSizeSelectPopForCropRect(const QRectF& rect);
    void updateFPSMenuForCropRect(const QRectF& rect, bool needResetFPS);
    void updateSettingViewWithCropRect(const QRectF& rect);
    void sizeSelectAction();
    void applyCropSize(qreal width, qreal height);
    unsigned collectionBehavior() const { return m_collectionBehavior; }
    // Stores the behaviour and hands its join-all-spaces bit to the control bar.
    void setCollectionBehavior(unsigned behavior);
    unsigned controlBarCollectionBehavior() const { return m_controlBarCollectionBehavior; }
    QString selectFPS() const { return m_selectFPS; }

    // Audio sources -----------------------------------------------------------------
    int recordType() const { return m_recordType; }
    void setRecordType(int type);
    QList<AudioCaptureDevice> audioDevices() const { return m_audioDevices; }
    void setAudioDevices(const QList<AudioCaptureDevice>& devices);
    std::optional<AudioCaptureDevice> audioDevice() const { return m_audioDevice; }
    void setAudioDevice(const std::optional<AudioCaptureDevice>& device);
    bool isHaveAudioPrivity() const { return m_isHaveAudioPrivity; }
    void setIsHaveAudioPrivity(bool privity);
    static QList<AudioCaptureDevice> allDevices();
    bool hasAudioDriver() const;
    void updateAudioDevicesMenu();
    void updateAudioLinster();
    void stopListener();
    void showAudioAlertWithBlock(std::function<void()> completion);
    void showAudioCheckWindowWithBlock(std::function<void()> completion);
    void audiosSelect();
    void audioCheckAction();
    void showAlertAction();
    void shouAudioAlertAction();
    // The one-time tour of the source menu, over this window.
    void showAudioSettingGuide();

    // Camera and picture-in-picture ----------------------------------------------------
    // The camera picture floats over the picked area in the camera window,
    // which the user moves and resizes within the area; a window recording
    // draws the camera at the camera window's place (a display recording
    // records the window as it stands on screen).
    using CameraDevice = platform::media::CaptureDevicePtr;
    QList<CameraDevice> cameraDevices() const { return m_cameraDevices; }
    void setCameraDevices(const QList<CameraDevice>& devices);
    // Never null while a camera exists: null chooses the default camera.
    CameraDevice cameraDevice() const { return m_cameraDevice; }
    void setCameraDevice(const CameraDevice& device);
    bool isPipOpen() const { return m_isPipOpen; }
    void setIsPipOpen(bool open);
    void cameraSelectAction();
    void swichPIPAction();
    void startPreview();
    void stopPreview();
    // The switch's state for area `rect` and the camera window's place over it.
    void updateCameraInScreenFrameWithCropRect(const QRectF& rect);
    // The application's activation policy follows the switch: an accessory
    // while the camera picture floats, a regular program otherwise.
    void setAppActivation();
    void defaultAppActivation();
    bool transformState() const { return m_transformState; }
    void setTransformState(bool state);
    void transformBtnClick();
    void refreshTransformStatus();
    void showTransformBtn();
    ZTMoveWindow* preWindow() const { return m_preWindow.get(); }
    QPushButton* pipOpenBtn() const;
    QPushButton* cameraSelectBtn() const;
    PopMenu* cameraSelectPop() const { return m_cameraSelectPop.get(); }

    // Touch bar ---------------------------------------------------------------------
    // The bar this window declares, made when first asked for; the control
    // bar declares one of its own with the same item.
    platform::TouchBar* touchBar();
    platform::TouchBar* controlWindowTouchBar() const { return m_controlTouchBar.get(); }
    std::unique_ptr<platform::TouchBar> makeTouchBar();
    std::unique_ptr<platform::TouchBarItem> makeItemForIdentifier(platform::TouchBar& touchBar,
                                                                  const QString& identifier) override;

    // Parts, for the home controller and for tests ------------------------------
    SelectRectView* selectView() const;
    QWidget* settingWindow() const { return m_settingWindow.get(); }
    QWidget* recordControlWindow() const { return m_recordControlWindow.get(); }
    QPushButton* recordBtn() const;
    QPushButton* rcPauseBtn() const;
    QPushButton* rcStartBtn() const;
    QLabel* rcTimeLbl() const;
    QLabel* timeLbl() const;
    QPushButton* tbRecordBtn() const;
    QWidget* helpAlertView() const;
    BasePopView* exportSelectPop() const;
    BasePopView* fpsSelectPop() const;
    BasePopView* recordTypePop() const;
    SizeInputView* widthInput() const;
    SizeInputView* heightInput() const;
    VolumeBtn* volumeBtn() const;
    QLabel* audioDeviceSelectTitleTF() const;
    QPushButton* systemAudioAlertBtn() const;
    QPushButton* audioInableBtn() const;
    PopMenu* sizeSelectPop() const { return m_sizeSelectPop.get(); }
    PopMenu* audioDeviceSelectPopMenu() const { return m_audioDeviceSelectPopMenu.get(); }
    ScreenRecorder* recorder() const { return m_recorder.get(); }
    ScreenRecordDiskAlertWindow* diskAlertWindow() const;
    TimerView* timerView() const;

protected:
    // A close request while shown ends the window's use and is refused; a
    // close of the hidden window (the home's, after the completion) tears
    // it down.
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // What the steps of one recording share.
    struct Recording;

    ScreenRecorderWindow();

    // Set-up, by concern.
    void setUpWindow();
    void setUpPicker();
    void setUpSettingPanel();
    void setUpSizeControls();
    void setUpQualityAndRateMenus();
    void setUpHint();
    void setUpControlWindow();
    void setUpAudioControls();
    void setUpDevices();
    void setUpObservers();

    // Picker callbacks.
    void pickerShouldUpdate(bool flag, const std::function<void(bool)>& completion);
    void pickerSelected(bool finished, quint32 window, const QRectF& rect);
    void sizeMenuChosen(const QString& title);
    void typeMenuChosen(quint64 index);
    void placeSettingPanel(const QRectF& rect);
    void makeRecorderIfNeeded();
    QSizeF windowSizeF() const;
    float displayScaleFactor() const;
    bool windowRecordingChosen() const;

    // The recording flow.
    void startRecording();
    void sessionStarted(bool started);
    void sessionFailed();
    void countdownEnded();
    void reveal();
    void clockTick();
    void finishStep(const QUrl& video, const QUrl& audio, const std::optional<platform::Error>& error);
    void windowVisibilityChanged(bool visible);
    void stopNow();
    void cancelTimerView();
    // The audio-check advice; hideTips also takes the check window away.
    void hideAdvice();
    void hideTips();
    // The general alert, free-standing at the menu level; closes on any button.
    static void presentGeneralAlert(const QVariantMap& info,
                                    const std::function<void(qint64 code)>& answered);
    void closeMenus();
    void showCannotStartAlert();
    void showEstimateAlert(qint64 freeBytes);
    void tearDown();
    // Clicks go through the window while it records.
    void setIgnoresMouseEvents(bool ignores);

    // Schedule.
    void setUpScheduleControls();
    void invalidateStartTimer();
    // Takes the schedule window away, when it was ever loaded.
    static void hideScheduleWindow();
    // The window's use ends: no schedule window, no waiting.
    void endSchedule();

    // Audio helpers.
    void audioMenuChosen(PopMenuWindow* menu, qint64 groupIndex, const std::optional<QString>& title);
    void applySoundState();
    void chooseAutomaticSource(int kind);
    void pauseEngine(bool byDisappearance);
    void resumeEngine();
    std::optional<AudioCaptureDevice> meteredDevice() const;

    // Camera helpers.
    void setUpCameraControls();
    void updateCameraMenu();
    void cameraMenuChosen();
    void hideCameraMenu();
    void updatePipSwitchForCropRect(const QRectF& rect);
    void hideTransformBtn();
    // A recording starts: the mirror button goes and the mirroring is reported.
    void cameraRecordingStarts();
    // The camera's part of closing the window.
    void tearDownCamera();
    // The picked area in screen terms (bottom-left origin).
    QRectF cropRectOnScreen() const;
    // The camera window's place in the selection while it shows; empty otherwise.
    QRectF cameraRenderRect() const;
    void applyTransform();

    std::unique_ptr<Ui::ScreenRecorderWindow> ui;
    std::unique_ptr<Ui::ScreenRecorderSettingPanel> panelUi;
    std::unique_ptr<Ui::RecordControlWindow> controlUi;
    std::unique_ptr<QWidget> m_settingWindow;
    std::unique_ptr<QWidget> m_recordControlWindow;
    std::unique_ptr<PopMenu> m_sizeSelectPop;
    std::unique_ptr<PopMenu> m_audioDeviceSelectPopMenu;
    std::unique_ptr<ScreenRecorder> m_recorder;
    std::shared_ptr<Recording> m_recording;
    QPointer<ScreenRecordDiskAlertWindow> m_diskAlertWindow;
    QPointer<TimerView> m_timerView;
    QPointer<AlertWindow> m_audioAlertWindow;
    QPointer<AudioLinsterWindow> m_audioCheckWindow;
    std::unique_ptr<AlertInableScreenWindow> m_alertNewWindow;
    std::vector<std::shared_ptr<void>> m_observers;
    AudioListener* m_listener = nullptr;

    Complention m_complention;
    TimeHander m_timeHander;
    ShowFileListHandle m_showFileListHandle;

    bool m_isProcessing = false;
    bool m_isPausing = false;
    bool m_enableControl = false;
    bool m_useWindowDirect = false;
    bool m_isHaveAudioPrivity = false;
    // The pause that the recorded window's disappearance made; only that one
    // is resumed when it shows again.
    bool m_pausedByDisappearance = false;
    unsigned m_collectionBehavior = 0;
    unsigned m_controlBarCollectionBehavior = 0;
    std::unique_ptr<platform::TouchBar> m_touchBar;
    std::unique_ptr<platform::TouchBar> m_controlTouchBar;
    qint64 m_startSeconds = -1;
    qint64 m_recordDuration = -1;
    // The repeating timer that waits for a scheduled start, and that start.
    QPointer<QTimer> m_startTimer;
    QDateTime m_startDate;
    QString m_selectFPS;
    int m_recordType = 0;
    QList<AudioCaptureDevice> m_audioDevices;
    std::optional<AudioCaptureDevice> m_audioDevice;
    QList<CameraDevice> m_cameraDevices;
    CameraDevice m_cameraDevice;
    std::unique_ptr<PopMenu> m_cameraSelectPop;
    std::unique_ptr<ZTMoveWindow> m_preWindow;
    // Draws the camera preview in the camera window; owned by it.
    CapturePreviewView* m_previewView = nullptr;
    bool m_isPipOpen = false;
    bool m_transformState = false;
};

} // namespace app
