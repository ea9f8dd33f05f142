#pragma once

#include "app/audio/AudioCaptureDevice.h"
#include "app/recorders/Recorder.h"
#include "app/recorders/RecordingEndWait.h"
#include "platform/ui/TouchBar.h"

#include <QFileDialog>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
namespace Ui {
class AudioRecorderWindow;
}

namespace app {

class PopMenu;
class ProgressView;
class QVAudioRecorder;
class RecordTimer;
class RecorderDeviceWatch;
class RollingLevelPlot;
class TitleBar;

// The sound recorder: a small frameless window that records one sound input
// into an M4A file (AAC, 2 channels, 44100 Hz, 256 kbit/s) for its owner. The
// setting menu picks the source: the microphone, the computer's own sound
// (through the virtual audio device), both mixed (the aggregate device), or
// any listed input ("device mode"); the routing centre follows the choice.
// Below the record and pause buttons, the level plot and the elapsed time
// lie the sound on/off button, the volume slider, the menu button, the
// recordings list and the length button, whose limit stops one recording.
// The title bar and the controls always show: nothing lies under them that
// hiding them would uncover.
//
// The home controller makes it with window(), sets the completion and the
// list handle and calls start; the status item's stop reaches it as
// finishWithComplention(nullptr). It has a recorder window's operations
// without being one (it is no Recorder): the completion hears (none, the
// sound file or none, the recorder's error) once per recording, or (none,
// none, none) when the window ends without one; the owner then hides and
// closes it. Closing or quitting during a recording stops it and keeps the
// window until the file is handed over (quitting waits at most kEndWaitMs).
//
// Callbacks it hands out hold it weakly. Main thread only.
class AudioRecorderWindow : public QWidget, public platform::TouchBarDelegate
{
    Q_OBJECT

public:
    using Complention = Recorder::Complention;
    using ShowFilelistHandle = std::function<void()>;
    // Where the file went and whether it was saved there.
    using SaveComplention = std::function<void(const std::optional<QUrl>& url, bool saved)>;
    // Shows files in the file manager.
    using FileRevealer = std::function<void(const QStringList& paths)>;

    // The sources of recordType().
    enum RecordType : int { Microphone = 1, SystemSound = 2, SystemSoundAndMicrophone = 3, DeviceMode = 4 };

    static inline const QString kTouchBarItemIdentifier = QStringLiteral("com.vidlark.audioRecord.recording");
    static inline const QString kSoundGuideAlertKey = QStringLiteral("sound_guide_alert");
    // The user-defaults key of the window's place between openings.
    static inline const QString kPlaceKey = QStringLiteral("AudioRecorderWindowPlace");
    // The window moves to the computer's sound and the microphone this long
    // after it was made.
    static constexpr double kChangeToSystemAndMicDelay = 1.0;
    // The device list follows a device change this much later.
    static constexpr double kDeviceChangeDelay = 0.3;
    // The saved file is shown in the file manager this long after the move.
    static constexpr double kRevealDelay = 0.2;
    // The status item's kind for a sound recording.
    static constexpr int kStatusItemKind = 8;
    // Longest wait, when the program quits, for a stopped recording's file.
    static constexpr int kEndWaitMs = kRecordingEndWaitMs;
    // A slider value at or below this mutes the sound.
    static constexpr float kMutedVolume = 0.001f;

    // A new window, set up and hidden; owned by the caller.
    static AudioRecorderWindow* window();
    ~AudioRecorderWindow() override;

    // The recorder window's operations ------------------------------------------
    // Prepares the level plot, the volume and the recorder, and shows the
    // window; a second call does nothing.
    void start();
    void pauseRecording();
    void resumeRecording();
    // While recording: stops it, and the completion follows with the file
    // (`block` is not called). Otherwise: ends the capture, and the
    // completion, then `block`, hear (none, none, none).
    void finishWithComplention(Complention block);
    bool isRecording() const { return m_isRecording; }
    bool isPausing() const { return m_isPausing; }
    Complention complention() const { return m_complention; }
    void setComplention(Complention complention) { m_complention = std::move(complention); }
    ShowFilelistHandle showFilelistHandle() const { return m_showFilelistHandle; }
    void setShowFilelistHandle(ShowFilelistHandle handle) { m_showFilelistHandle = std::move(handle); }

    // Actions -------------------------------------------------------------------------
    // Starts a recording or stops the running one.
    void audioRecord();
    // Pauses or resumes the running recording.
    void pauseAction();
    void settingAction();
    void audioVolumeAction();
    // Opens or hides the length window; nothing while recording.
    void durationControlAction();
    void showFilelistAction();
    // A close request by the user: while recording the recording stops and
    // the window stays (false); otherwise the window hides, the completion
    // hears (none, none, none), and true.
    bool windowShouldClose();
    // The program quits: a running recording is stopped, and its file is
    // waited for (at most kEndWaitMs) so that it reaches the owner.
    void applicationWillTerminate();
    // A device came or went: the list follows kDeviceChangeDelay later.
    void connectDevice();
    void disconnectDevice();
    // The computer's sound and the microphone when the virtual device is
    // there; otherwise the offer to install it.
    void changeToSystemAndMic();

    // Sources and devices -----------------------------------------------------------
    int recordType() const { return m_recordType; }
    // Stores the source and rebuilds the menu.
    void setRecordType(int type);
    // Every sound input but the wireless ones, in the server's order.
    static QList<AudioCaptureDevice> allAudioDevices();
    QList<AudioCaptureDevice> audioDevices() const { return m_audioDevices; }
    // Stores the list and keeps the device of device mode when it is still
    // listed, else takes the default microphone.
    void setAudioDevices(const QList<AudioCaptureDevice>& devices);
    // The device of device mode; kept while another source is chosen.
    std::optional<AudioCaptureDevice> audioDevice() const { return m_audioDevice; }
    // Records `device` in device mode (none: the default microphone), or
    // the current source's device in the other modes; while recording only
    // the menu follows.
    void setAudioDevice(const std::optional<AudioCaptureDevice>& device);
    void updateAudioDevicesMenu();

    // Sound and length ------------------------------------------------------------------
    bool audioEnable() const { return m_audioEnable; }
    void setAudioEnable(bool enable);
    float latestVolume() const { return m_latestVolume; }
    qint64 recordDuration() const { return m_recordDuration; }
    // The length limit of the next recording; below 1: none.
    void setRecordDuration(qint64 seconds);
    void setIsRecording(bool recording);
    void setIsPausing(bool pausing);

    // Moves `file` to a place the user picks in a save panel on `parent`
    // (a sheet), then shows it in the file manager. `complention` hears
    // (the new place, true), or (none, false) when the user cancels or the
    // move fails, which leaves the file where it was.
    void saveVideo(const QUrl& file, QWidget* parent, SaveComplention complention);
    QFileDialog* savePanel() const { return m_savePanel; }
    // Stands in for the file manager (tests); none: the desktop's.
    void setFileRevealer(FileRevealer revealer) { m_fileRevealer = std::move(revealer); }

    // Touch bar ---------------------------------------------------------------------------
    platform::TouchBar* touchBar();
    std::unique_ptr<platform::TouchBar> makeTouchBar();
    std::unique_ptr<platform::TouchBarItem> makeItemForIdentifier(platform::TouchBar& touchBar,
                                                                  const QString& identifier) override;

    // Parts, for the home controller and tests -------------------------------------------
    QVAudioRecorder* audioRecorder() const { return m_audioRecorder.get(); }
    PopMenu* settingMenu() const { return m_settingMenu.get(); }
    TitleBar* titleBar() const { return m_titleBar; }
    QWidget* audioCV() const;
    QLabel* settingBtnIV() const;
    QPushButton* settingBtn() const;
    QPushButton* audioRecordBtn() const;
    QPushButton* audioRecordPauseBtn() const;
    RollingLevelPlot* audioPlotTime() const;
    QLabel* audioRecordTimeLbl() const;
    QPushButton* volumeBtn() const;
    ProgressView* volumePV() const;
    QPushButton* timeSettingBtn() const;
    QPushButton* filelistBtn() const;
    QWidget* recordTouchBar() const;
    QPushButton* tbRecordBtn() const;
    QPushButton* tbRecordPauseBtn() const;
    QLabel* timeLbl() const;

protected:
    // A close request while shown goes through windowShouldClose; a close of
    // the hidden window (the owner's) ends the window's work.
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    AudioRecorderWindow();

    void setUpWindow();
    void setUpTitleBar();
    void setUpControls();
    // The capture device a source stands for.
    std::optional<AudioCaptureDevice> deviceForType(int type,
                                                    const std::optional<AudioCaptureDevice>& chosen) const;
    void sessionAnswered(bool started);
    void menuChosen(qint64 groupIndex);
    void routeDeviceMode();
    void applyVolume(float volume);
    void volumeChanged(float value);
    // The record buttons' place and the level plot's, which starts 12
    // points right of the record button.
    void placeLevelPlot();
    void cleanUp();

    // The recording.
    void startRecording();
    void clockTick();
    void recordingEnded(const QUrl& file, const std::optional<platform::Error>& error);
    void levelArrived(const QByteArray& samples, float level);
    void stopRecording();
    void moveSavedFile(const QUrl& file, const QString& target, const SaveComplention& complention);

    std::unique_ptr<Ui::AudioRecorderWindow> ui;
    TitleBar* m_titleBar = nullptr;
    std::unique_ptr<PopMenu> m_settingMenu;
    std::unique_ptr<QVAudioRecorder> m_audioRecorder;
    std::unique_ptr<RecordTimer> m_clock;
    std::unique_ptr<platform::TouchBar> m_touchBar;
    std::unique_ptr<RecorderDeviceWatch> m_deviceWatch;
    QPointer<QFileDialog> m_savePanel;

    int m_recordType = DeviceMode;
    QList<AudioCaptureDevice> m_audioDevices;
    std::optional<AudioCaptureDevice> m_audioDevice;
    bool m_audioEnable = true;
    float m_latestVolume = 1.0f;
    qint64 m_recordDuration = -1;
    bool m_isRecording = false;
    bool m_isPausing = false;
    // From the stop of a recording until its end has been handed over.
    bool m_awaitingEnd = false;
    bool m_started = false;

    Complention m_complention;
    ShowFilelistHandle m_showFilelistHandle;
    FileRevealer m_fileRevealer;
};

} // namespace app
