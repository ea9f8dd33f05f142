#pragma once

#include "app/recorders/Recorder.h"
#include "app/recorders/RecorderWindowCapture.h"
#include "app/recorders/RecorderWindowFrame.h"
#include "app/recorders/RecordingEndWait.h"
#include "platform/media/CaptureDevice.h"
#include "platform/ui/TouchBar.h"

#include <QPointer>
#include <QSize>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QTimer;
namespace Ui {
class DeviceRecorderWindow;
}

namespace app {

class CapturePreviewView;
class ErrorAlertView;
class PopMenu;
class ProgressView;
class RecorderBarHover;
class ScreenRecorder;
class TitleBar;

// The cabled-device recorder: a frameless window that shows the screen of a
// phone or tablet on a cable (a muxed capture device: picture and sound) at
// one point per pixel, shrunk to the screen, follows it when it turns, plays
// its sound, and records both into one movie file for its owner. Its control
// bar holds record, pause, the sound's level, the elapsed time, sound on/off
// and volume, the setting menu (screen order, device, quality, frame rate)
// and the recordings list; the title bar and the control bar hide while the
// pointer is away.
//
// The home controller makes it with window(), sets the completion and the
// list handle and calls startWithDevice; the status item's stop reaches it as
// finishWithComplention(nullptr). The completion hears (movie or none, none,
// none) once; the owner then hides the window and closes it. A recording
// that ends with an error (the cable pulled) shows the error overlay, whose
// "Save" hands over what was recorded. A recording the engine does not start,
// or that reports no end within kEndWaitMs of its stop, ends through the
// overlay too, so the window never stays recording without a recording.
//
// Callbacks it hands out hold it weakly. Main thread only.
class DeviceRecorderWindow : public QWidget, public Recorder, public platform::TouchBarDelegate
{
    Q_OBJECT

public:
    using Device = platform::media::CaptureDevicePtr;
    using ShowFilelistHandle = std::function<void()>;

    static inline const QString kTouchBarItemIdentifier = QStringLiteral("com.vidlark.iosRecord.recording");
    // The session's answer reaches the controls this much later.
    static constexpr double kSessionAnswerDelay = 0.1;
    // The preview hides this long while the window follows a turned picture.
    static constexpr double kTurnHideSeconds = 1.0;
    // Longest wait for a stopped recording's end before it counts as failed.
    static constexpr int kEndWaitMs = kRecordingEndWaitMs;

    // A new window, set up and hidden; owned by the caller.
    static DeviceRecorderWindow* window();
    ~DeviceRecorderWindow() override;

    // Recorder -------------------------------------------------------------------
    // Shows the window and starts the capture of the device chosen at load.
    void start() override { startWithDevice(nullptr); }
    // Shows the window and starts the capture of `device` (none: the one
    // chosen at load); a second call does nothing.
    void startWithDevice(const Device& device);
    void pauseRecording() override;
    void resumeRecording() override;
    void finishWithComplention(Complention block) override;
    bool isRecording() const override { return m_frame->isRecording(); }
    bool isPausing() const override { return m_frame->isPausing(); }
    TimeHander timeHander() const override { return m_timeHander; }
    void setTimeHander(TimeHander hander) override { m_timeHander = std::move(hander); }
    Complention complention() const override { return m_complention; }
    void setComplention(Complention complention) override { m_complention = std::move(complention); }
    // finishWithComplention with a block that does nothing.
    void exit();
    void setShowFilelistHandle(ShowFilelistHandle handle) { m_showFilelistHandle = std::move(handle); }

    // Actions ----------------------------------------------------------------------
    // Starts a recording or stops the running one.
    void recordAction();
    void pauseAction();
    void settingAction();
    void audioVolumeAction();
    void showFilelistAction();
    void systemPrefanceAction();
    // The program quits: a running recording is stopped, and its file is
    // waited for (at most kEndWaitMs) so that it reaches the owner.
    void applicationWillTerminate();
    // A capture device came or went: the lists and the menu follow; the shown
    // device gone ends the window's work.
    void connectDevice();
    void disconnectDevice();
    // The device's picture changed size (it turned): the window follows it.
    void formatDescriptionChange();

    // Devices and settings ----------------------------------------------------------
    // The phones and tablets on a cable (muxed devices).
    static QList<Device> allVideoDevices();
    // The sound inputs (no wireless ones), then the muxed devices.
    static QList<Device> allAudioDevices();
    QList<Device> videoDevices() const { return m_videoDevices; }
    Device videoDevice() const { return m_videoDevice; }
    Device audioDevice() const { return m_audioDevice; }
    // Shows and records `device` from now on (none: nothing is shown).
    void setVideoDevice(const Device& device);
    void setAudioDevice(const Device& device);
    void updateSettingMenu();
    // Locked, the menu offers only the screen order.
    void setMenuLocked(bool locked);
    int exportQuality() const { return m_capture.quality(); }
    // 1 "1080P", 2 "720P".
    void setExportQuality(int quality);
    QString selectFPS() const { return m_capture.frameRateTitle(); }
    void setSelectFPS(const QString& title) { m_capture.setFrameRateTitle(title); }
    // Whether the quality group is offered on this machine.
    static bool useHignQuality();
    bool didConnect() const { return m_didConnect; }
    void setDidConnect(bool connected);
    bool audioEnable() const { return m_frame->audioEnable(); }
    void setAudioEnable(bool enable) { m_frame->setAudioEnable(enable); }
    float latestVolume() const { return m_frame->latestVolume(); }
    // The device picture size the window last took; empty at first.
    QSize videoSize() const { return m_videoSize; }
    // Fits the window to the device's picture.
    void resetSize();
    // What a user's resize to `proposed` becomes.
    QSize windowWillResize(QSize proposed) const;
    void setIsRecording(bool recording);
    void setIsPausing(bool pausing);
    // The touch bar's time text.
    void updateTimeLine();

    // Touch bar ------------------------------------------------------------------------
    platform::TouchBar* touchBar();
    std::unique_ptr<platform::TouchBar> makeTouchBar();
    std::unique_ptr<platform::TouchBarItem> makeItemForIdentifier(platform::TouchBar& touchBar,
                                                                  const QString& identifier) override;

    // Parts, for the home controller and tests ---------------------------------------
    ScreenRecorder* recorder() const { return m_capture.recorder(); }
    PopMenu* settingMenu() const;
    CapturePreviewView* preview() const { return m_preview; }
    TitleBar* titleBar() const { return m_frame->titleBar(); }
    RecorderBarHover* barHover() const { return m_frame->barHover(); }
    ErrorAlertView* errorAlertView() const { return m_errorAlertView; }
    QWidget* settingCV() const { return m_frame->controls().settingCV; }
    QWidget* alertView() const { return m_frame->controls().alertView; }
    QPushButton* audioRecordBtn() const { return m_frame->controls().audioRecordBtn; }
    QPushButton* audioRecordPauseBtn() const { return m_frame->controls().audioRecordPauseBtn; }
    QLabel* audioRecordTimeLbl() const { return m_frame->controls().audioRecordTimeLbl; }
    QPushButton* volumeBtn() const { return m_frame->controls().volumeBtn; }
    ProgressView* volumePV() const { return m_frame->controls().volumePV; }
    QPushButton* settingViewBtn() const { return m_frame->controls().settingViewBtn; }
    QPushButton* filelistBtn() const { return m_frame->controls().filelistBtn; }
    QPushButton* tbRecordBtn() const { return m_frame->controls().tb_recordBtn; }
    QWidget* recordTouchBar() const { return m_frame->controls().recordTouchBar; }
    QLabel* timeLbl() const { return m_frame->controls().timeLbl; }

protected:
    // A close request while shown ends the window's use and is refused; a
    // close of the hidden window (the owner's, after the completion) is let
    // through.
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    DeviceRecorderWindow();

    // Set-up, in the order the window is loaded.
    void setUpWindow();
    void loadSettingView();

    // Sessions and fitting.
    void startSession(bool fromStart);
    void sessionAnswered(bool started, bool fromStart);
    void applyVolume(float volume);
    void setAlertShown(bool shown);
    // The volume slider and button answer while the device shows (`live`)
    // and no recording runs.
    void setVolumeControlsEnabled(bool live);
    bool isLive() const;
    void menuChosen(qint64 groupIndex);
    void layoutControls();
    void showDeviceTitle();

    // The recording.
    void startRecording();
    // Asks the recorder to stop, once, and starts the wait for its end.
    void stopWithEndWait();
    void recordingEnded(const QUrl& video, const std::optional<platform::Error>& error);
    void showErrorOverlay(const QUrl& video);
    void errorChosen(qint64 code, const QUrl& video);
    void finisedWithVideoURL(const QUrl& video);

    std::unique_ptr<Ui::DeviceRecorderWindow> ui;
    std::unique_ptr<RecorderWindowFrame> m_frame;
    RecorderWindowCapture m_capture;
    CapturePreviewView* m_preview = nullptr;
    QPointer<ErrorAlertView> m_errorAlertView;
    // Runs out when a stopped recording reports no end in time.
    QTimer* m_endWait = nullptr;

    QList<Device> m_videoDevices;
    QList<Device> m_audioDevices;
    Device m_videoDevice;
    Device m_audioDevice;
    QSize m_videoSize;
    bool m_didConnect = false;
    bool m_menuLocked = false;
    // Counts the recordings, so that a late end of one that already counted
    // as failed is not taken for the next one's.
    quint64 m_recordingSerial = 0;
    // The device's name at the start of the recording under way.
    QString m_recordingDeviceName;

    Complention m_complention;
    TimeHander m_timeHander;
    ShowFilelistHandle m_showFilelistHandle;
};

} // namespace app
