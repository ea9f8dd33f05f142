#pragma once

#include "app/recorders/CameraWindowRules.h"
#include "app/recorders/ErrorAlertView.h"
#include "app/recorders/Recorder.h"
#include "app/recorders/RecorderWindowCapture.h"
#include "app/recorders/RecorderWindowFrame.h"
#include "app/recorders/RecordingEndWait.h"
#include "platform/media/CaptureDevice.h"
#include "platform/ui/TouchBar.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
namespace Ui {
class CameraRecorderWindow;
}

namespace app {

class CapturePreviewView;
class PopMenuNew;
class ProgressView;
class RecorderBarHover;
class RecorderDiskCheck;
class RollingLevelPlot;
class ScreenRecorder;
class TitleBar;

// The camera recorder: a frameless window that shows a camera's live
// picture, records it with a microphone's sound into one movie file, and
// hands that file to its owner. Its control bar holds record, pause, the
// microphone's level, the elapsed time, mute and volume, the setting menu
// (camera, microphone, quality, frame rate) and the recordings list; the
// title bar and the control bar hide while the pointer is away. The window
// follows the camera picture's shape. Before a recording it checks the free
// disk space (RecorderDiskCheck); a camera that cannot be opened shows the
// permission panel.
//
// The home controller makes it with window(), sets the completion and the
// list handle and calls start; the status item's stop reaches it as
// finishWithComplention(nullptr). After the completion the owner hides it
// and closes it; closing the hidden window tears it down.
//
// Callbacks it hands out hold it weakly. Main thread only.
class CameraRecorderWindow : public QWidget, public Recorder, public platform::TouchBarDelegate
{
    Q_OBJECT

public:
    using Device = platform::media::CaptureDevicePtr;
    using ShowFilelistHandle = std::function<void()>;

    static inline const QString kTouchBarItemIdentifier =
        QStringLiteral("com.vidlark.cameraRecord.recording");
    // The session's answer reaches the controls this much later.
    static constexpr double kSessionAnswerDelay = 0.1;
    // The record and pause buttons rest this long after a recording starts.
    static constexpr double kButtonsRestSeconds = 1.0;
    static constexpr int kTerminateWaitMs = kRecordingEndWaitMs;

    // A new window, set up and hidden; owned by the caller.
    static CameraRecorderWindow* window();
    ~CameraRecorderWindow() override;

    // Recorder -------------------------------------------------------------------
    void start() override;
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
    // Starts a recording (after the disk check) or stops the running one.
    void recordAction();
    void pauseAction();
    void settingAction();
    void audioVolumeAction();
    void transformBtnClick();
    void showFileListWindow();
    void systemPrefanceAction();
    // The program quits: a running recording is stopped, and its file is
    // waited for (at most kTerminateWaitMs) so that it reaches the owner.
    void applicationWillTerminate();
    // A capture device came or went: the lists and the menu follow.
    void connectDevice();
    void disconnectDevice();

    // Devices and settings ----------------------------------------------------------
    // The microphones offered (no wireless ones) and the cameras.
    static QList<Device> allAudioDevices();
    static QList<Device> allVideoDevices();
    QList<Device> videoDevices() const { return m_videoDevices; }
    QList<Device> audioDevices() const { return m_audioDevices; }
    Device videoDevice() const { return m_videoDevice; }
    Device audioDevice() const { return m_audioDevice; }
    // Null chooses the system's default camera. A new camera restarts the
    // preview session and centres the window on it.
    void setVideoDevice(const Device& device);
    void setAudioDevice(const Device& device);
    void updateSettingMenu();
    int exportQuality() const { return m_capture.quality(); }
    // 1 "1080P", 2 "720P".
    void setExportQuality(int quality);
    QString selectFPS() const { return m_capture.frameRateTitle(); }
    void setSelectFPS(const QString& title) { m_capture.setFrameRateTitle(title); }
    bool transformState() const { return m_transformState; }
    void setTransformState(bool mirrored);
    bool audioEnable() const { return m_frame->audioEnable(); }
    void setAudioEnable(bool enable) { m_frame->setAudioEnable(enable); }
    float latestVolume() const { return m_frame->latestVolume(); }
    void showTransformBtn();
    void setIsRecording(bool recording);
    void setIsPausing(bool pausing);
    // The touch bar's time text.
    void updateTimeLine();
    // What a user's resize to `proposed` becomes.
    QSize windowWillResize(QSize proposed) const;

    // Touch bar ------------------------------------------------------------------------
    platform::TouchBar* touchBar();
    std::unique_ptr<platform::TouchBar> makeTouchBar();
    std::unique_ptr<platform::TouchBarItem> makeItemForIdentifier(platform::TouchBar& touchBar,
                                                                  const QString& identifier) override;
    int touchBarWidth() const;

    // The free-space check all camera windows share (its skip is one for
    // the program).
    static RecorderDiskCheck& diskCheck();

    // Parts, for the home controller and tests ---------------------------------------
    ScreenRecorder* recorder() const { return m_capture.recorder(); }
    PopMenuNew* settingMenu() const;
    CapturePreviewView* preview() const { return m_preview; }
    TitleBar* titleBar() const { return m_frame->titleBar(); }
    RecorderBarHover* barHover() const { return m_frame->barHover(); }
    ErrorAlertView* errorAlertView() const { return m_errorAlertView; }
    QWidget* settingCV() const { return m_frame->controls().settingCV; }
    QWidget* alertView() const { return m_frame->controls().alertView; }
    QLabel* alertLbl() const { return m_frame->controls().alertLbl; }
    QPushButton* settingBtn() const { return m_frame->controls().settingBtn; }
    QPushButton* audioRecordBtn() const { return m_frame->controls().audioRecordBtn; }
    QPushButton* audioRecordPauseBtn() const { return m_frame->controls().audioRecordPauseBtn; }
    RollingLevelPlot* audioPlotTime() const { return m_frame->controls().audioPlotTime; }
    QLabel* audioRecordTimeLbl() const { return m_frame->controls().audioRecordTimeLbl; }
    QPushButton* volumeBtn() const { return m_frame->controls().volumeBtn; }
    ProgressView* volumePV() const { return m_frame->controls().volumePV; }
    QPushButton* transformBtn() const;
    QPushButton* filelistBtn() const { return m_frame->controls().filelistBtn; }
    QPushButton* settingViewBtn() const { return m_frame->controls().settingViewBtn; }
    QWidget* recordTouchBar() const { return m_frame->controls().recordTouchBar; }
    QPushButton* tbRecordBtn() const { return m_frame->controls().tb_recordBtn; }
    QPushButton* tbRecordPauseBtn() const { return m_frame->controls().tb_recordPauseBtn; }
    QLabel* timeLbl() const { return m_frame->controls().timeLbl; }

protected:
    // A close request while shown ends the window's use and is refused; a
    // close of the hidden window (the owner's, after the completion) is let
    // through.
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    CameraRecorderWindow();

    // Set-up, in the order the window is loaded.
    void setUpWindow();
    void loadSettingView();

    // Sessions and fitting.
    void startSession();
    void sessionAnswered(bool started);
    void applyVolume(float volume);
    void fitToCamera(CameraWindowRules::Placement placement);
    void setAlertShown(bool shown);
    void menuChosen(qint64 groupIndex);
    void chooseComputerSound();
    void layoutControls();
    void setTitle(const QString& title);

    // The recording.
    void startRecording();
    void stopOnce();
    void recordingEnded(const QUrl& video, const QUrl& audio, const std::optional<platform::Error>& error);
    void errorChosen(qint64 code, const QUrl& video, const QUrl& audio, const platform::Error& error);
    void deliver(const QUrl& video, const QUrl& audio, const std::optional<platform::Error>& error);

    std::unique_ptr<Ui::CameraRecorderWindow> ui;
    std::unique_ptr<RecorderWindowFrame> m_frame;
    RecorderWindowCapture m_capture;
    CapturePreviewView* m_preview = nullptr;
    QPointer<ErrorAlertView> m_errorAlertView;

    QList<Device> m_videoDevices;
    QList<Device> m_audioDevices;
    Device m_videoDevice;
    Device m_audioDevice;
    bool m_transformState = false;

    Complention m_complention;
    TimeHander m_timeHander;
    ShowFilelistHandle m_showFilelistHandle;
};

} // namespace app
