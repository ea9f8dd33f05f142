#pragma once

#include "app/recorders/CameraWindowRules.h"
#include "app/recorders/ErrorAlertView.h"
#include "app/recorders/Recorder.h"
#include "app/recorders/RecordingEndWait.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/CaptureDevice.h"
#include "platform/ui/TouchBar.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;
namespace Ui {
class CameraRecorderWindow;
}

namespace app {

class CapturePreviewView;
class PopMenuNew;
class PopMenuWindow;
class ProgressView;
class RecordTimer;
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
    // The touch bar item's width while recording and otherwise.
    static constexpr int kTouchBarRecordingWidth = 214;
    static constexpr int kTouchBarWidth = 152;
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
    bool isRecording() const override { return m_isRecording; }
    bool isPausing() const override { return m_isPausing; }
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
    int exportQuality() const { return m_exportQuality; }
    // 1 "1080P", 2 "720P".
    void setExportQuality(int quality);
    QString selectFPS() const { return m_selectFPS; }
    void setSelectFPS(const QString& title);
    bool transformState() const { return m_transformState; }
    void setTransformState(bool mirrored);
    bool audioEnable() const { return m_audioEnable; }
    void setAudioEnable(bool enable);
    float latestVolume() const { return m_latestVolume; }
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
    ScreenRecorder* recorder() const { return m_recorder.get(); }
    PopMenuNew* settingMenu() const { return m_settingMenu.get(); }
    CapturePreviewView* preview() const { return m_preview; }
    TitleBar* titleBar() const { return m_titleBar; }
    RecorderBarHover* barHover() const { return m_barHover; }
    ErrorAlertView* errorAlertView() const { return m_errorAlertView; }
    QWidget* settingCV() const;
    QWidget* alertView() const;
    QLabel* alertLbl() const;
    QPushButton* settingBtn() const;
    QPushButton* audioRecordBtn() const;
    QPushButton* audioRecordPauseBtn() const;
    RollingLevelPlot* audioPlotTime() const;
    QLabel* audioRecordTimeLbl() const;
    QPushButton* volumeBtn() const;
    ProgressView* volumePV() const;
    QPushButton* transformBtn() const;
    QPushButton* filelistBtn() const;
    QPushButton* settingViewBtn() const;
    QWidget* recordTouchBar() const;
    QPushButton* tbRecordBtn() const;
    QPushButton* tbRecordPauseBtn() const;
    QLabel* timeLbl() const;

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
    void setUpAlertView();
    void setUpTitleBar();
    void loadSettingView();
    void setUpVolumeControls();

    // Sessions and fitting.
    void startSession();
    void sessionAnswered(bool started);
    void applyVolume(float volume);
    void fitToCamera(CameraWindowRules::Placement placement);
    void setAlertShown(bool shown);
    void setRecordEnabled(bool enabled);
    void menuChosen(qint64 groupIndex);
    void showDriverAlert();
    void applyBarsShown(bool shown);
    void layoutControls();
    void setTitle(const QString& title);
    static void setImage(QPushButton* button, const QString& name);

    // The recording.
    void startRecording();
    void stopOnce();
    void clockTick();
    void recordingEnded(const QUrl& video, const QUrl& audio, const std::optional<platform::Error>& error);
    void errorChosen(qint64 code, const QUrl& video, const QUrl& audio, const platform::Error& error);
    void deliver(const QUrl& video, const QUrl& audio, const std::optional<platform::Error>& error);
    void levelArrived(const QByteArray& samples);

    std::unique_ptr<Ui::CameraRecorderWindow> ui;
    TitleBar* m_titleBar = nullptr;
    CapturePreviewView* m_preview = nullptr;
    RecorderBarHover* m_barHover = nullptr;
    QPointer<ErrorAlertView> m_errorAlertView;
    std::unique_ptr<PopMenuNew> m_settingMenu;
    std::unique_ptr<ScreenRecorder> m_recorder;
    std::unique_ptr<RecordTimer> m_clock;
    std::unique_ptr<platform::TouchBar> m_touchBar;
    std::vector<platform::ObserverToken> m_observers;

    QList<Device> m_videoDevices;
    QList<Device> m_audioDevices;
    Device m_videoDevice;
    Device m_audioDevice;
    QString m_selectFPS;
    int m_exportQuality = 1;
    bool m_transformState = false;
    bool m_audioEnable = true;
    float m_latestVolume = 1.0f;
    bool m_isRecording = false;
    bool m_isPausing = false;
    // Set from the moment the recorder was asked to stop until the
    // recording's end has been handled.
    bool m_awaitingEnd = false;

    Complention m_complention;
    TimeHander m_timeHander;
    ShowFilelistHandle m_showFilelistHandle;
};

} // namespace app
