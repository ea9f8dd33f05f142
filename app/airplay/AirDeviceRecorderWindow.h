#pragma once

#include "app/airplay/AirRecordingDelivery.h"
#include "app/airplay/AirSoundFormat.h"
#include "app/airplay/LiveDrawThrottle.h"
#include "app/airplay/RecordingFrameClock.h"
#include "app/airplay/RecordingFrameTicker.h"
#include "app/capture/AVEncoder.h"
#include "app/capture/BufferObject.h"
#include "app/capture/RecordingMarker.h"
#include "app/recorders/ErrorAlertView.h"
#include "app/recorders/Recorder.h"
#include "app/recorders/RecorderWindowFrame.h"
#include "app/recorders/RecordingEndWait.h"
#include "platform/media/PixelBuffer.h"
#include "platform/ui/TouchBar.h"

#include <QPointer>
#include <QSize>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
namespace Ui {
class AirDeviceRecorderWindow;
}

namespace app {

class AirDevice;
class AirPictureFeed;
class AirPlaybackQueue;
class AirSoundFeed;
class AirSoundSegments;
class AudioUnitPlayer;
class DeviceControl;
class GraphView;
class PlayerView;
class PopMenu;
class ProgressView;
class RecorderBarHover;
class TitleBar;

// The AirPlay recorder: a frameless window that shows the screen of a phone
// or tablet mirroring to this computer, plays its sound, and records both
// for its owner. The window takes the picture's size (one point per pixel,
// shrunk to the screen) and follows the sender when it turns, unless a
// recording runs. Its control bar holds record, pause, the elapsed time,
// sound on/off and volume (the live level: a recording keeps the sender's),
// the setting menu (screen order and quality) and the recordings list; the
// title bar and the control bar hide while the pointer is away, and in full
// screen also once it has rested a while.
//
// The home controller makes it with window(), sets the completion and the
// list handle and calls startWithDevice with the sender; the status item's
// stop reaches it as finishWithComplention(nullptr). The completion hears
// the result once, on the main thread; the window then hides itself and
// closes kCloseDelay later. A sender that leaves while idle ends the window
// with nothing; one that leaves during a recording brings up the
// interruption overlay, whose "Save" hands over what was recorded.
//
// The sender's session reaches the window through the four callbacks it
// installs (they hold it weakly and are cleared when it closes); the
// callbacks' work is public as the *Arrived/*Changed members, callable from
// any thread. Everything else: main thread only. Owned by the caller.
class AirDeviceRecorderWindow : public QWidget, public Recorder, public platform::TouchBarDelegate
{
    Q_OBJECT

public:
    using ShowFilelistHandle = std::function<void()>;
    // Seconds on a steady clock: the draw throttle's, the recording's and
    // the live sound's time; steadySeconds() unless a test sets another,
    // the clock the session stamps its pictures with.
    using Clock = RecordingFrameClock::Clock;

    static inline const QString kTouchBarItemIdentifier = QStringLiteral("com.vidlark.airplayRecord.recording");
    // After a user's resize the picture is drawn again this much later.
    static constexpr double kResizeRedrawDelay = 0.3;
    // In full screen the bars leave the picture this long after the pointer
    // last moved.
    static constexpr double kFullScreenIdleHide = 3.0;
    // The window is hidden at once and closed this much after it delivered.
    static constexpr double kCloseDelay = 0.1;
    // Longest wait for a quitting program's recording to be delivered.
    static constexpr int kEndWaitMs = kRecordingEndWaitMs;
    // The status item's kind for a phone or tablet recording.
    static constexpr int kStatusItemKind = 4;

    // A new window, set up and hidden; owned by the caller.
    static AirDeviceRecorderWindow* window();
    ~AirDeviceRecorderWindow() override;

    // Recorder -------------------------------------------------------------------
    void start() override { startWithDevice(nullptr); }
    // Shows the window titled "[WiFi]<name>" and takes the sender's session
    // callbacks; none: the window waits without a sender.
    void startWithDevice(const std::shared_ptr<AirDevice>& device);
    // Neither changes anything: pause is the window's own button.
    void pauseRecording() override {}
    void resumeRecording() override {}
    void finishWithComplention(Complention block) override;
    bool isRecording() const override;
    bool isPausing() const override;
    TimeHander timeHander() const override { return m_timeHander; }
    void setTimeHander(TimeHander hander) override { m_timeHander = std::move(hander); }
    Complention complention() const override { return m_complention; }
    void setComplention(Complention complention) override { m_complention = std::move(complention); }
    // finishWithComplention with a block that does nothing.
    void exit();
    void setShowFilelistHandle(ShowFilelistHandle handle) { m_showFilelistHandle = std::move(handle); }
    std::shared_ptr<AirDevice> device() const { return m_device; }
    // Before startWithDevice.
    void setClock(Clock clock);

    // Actions ----------------------------------------------------------------------
    // Starts a recording or stops the running one.
    void recordAction();
    void pauseAction();
    void settingAction();
    void audioVolumeAction();
    void showRecorderFileList();
    // The program quits: a running recording is stopped and its delivery
    // waited for, at most kEndWaitMs.
    void applicationWillTerminate();

    // The session's reports (any thread) ---------------------------------------------
    // The sender's picture session is up (true) or the sender is gone.
    void connectionChanged(bool connected);
    // A decoded picture whose packet arrived at `arrivedAt` (on the
    // window's clock): stamped for the recording at once, drawn when the
    // main thread comes to it, unless a newer one came first.
    void videoBufferArrived(const platform::media::PixelBufferPtr& buffer, double arrivedAt);
    // The sender's audio stream came (with its format) or went.
    void audioConnectionChanged(bool connected, const std::optional<AirSoundFormat>& format);
    // One packet of the sender's interleaved 16-bit PCM, whose datagram
    // arrived at `arrivedAt` (on the window's clock).
    void audioArrived(const QByteArray& pcm, double arrivedAt);

    // State ------------------------------------------------------------------------
    bool didConnect() const { return m_didConnect; }
    void setDidConnect(bool connected);
    bool isProcessing() const { return m_isProcessing; }
    void setIsProcessing(bool processing);
    // 1 "1080P", 2 "720P".
    int exportQuality() const { return m_exportQuality; }
    void setExportQuality(int quality);
    bool audioEnable() const { return m_frame->audioEnable(); }
    void setAudioEnable(bool enable) { m_frame->setAudioEnable(enable); }
    float latestVolume() const { return m_frame->latestVolume(); }
    // The pixel size of the picture the window was fitted to; empty before.
    QSize videoSize() const { return m_videoSize; }
    void updateSettingMenu();
    // Fits the window to videoSize() on the screen's visible area.
    void resetSize();
    // What a user's resize to `proposed` becomes.
    QSize windowWillResize(QSize proposed) const;
    // Draws the latest picture, unless the window is minimised or the
    // picture is frozen.
    void updatePlayview();
    // The touch bar's time text.
    void updateTimeLine();
    // The live sound's player, none while no sound plays.
    AudioUnitPlayer* audioBufferPlayer() const { return m_audioBufferPlayer.get(); }

    // Touch bar ----------------------------------------------------------------------
    platform::TouchBar* touchBar();
    std::unique_ptr<platform::TouchBar> makeTouchBar();
    std::unique_ptr<platform::TouchBarItem> makeItemForIdentifier(platform::TouchBar& touchBar,
                                                                  const QString& identifier) override;

    // Parts, for the owner and tests -------------------------------------------------
    PopMenu* settingMenu() const;
    TitleBar* titleBar() const { return m_frame->titleBar(); }
    RecorderBarHover* barHover() const { return m_frame->barHover(); }
    ErrorAlertView* errorAlertView() const { return m_errorAlertView; }
    PlayerView* playerView() const;
    GraphView* audioGraphView() const;
    QLabel* alertMessageTF() const;
    QWidget* processAlertContentView() const;
    QProgressBar* indicator() const;
    QWidget* settingCV() const { return m_frame->controls().settingCV; }
    QPushButton* audioRecordBtn() const { return m_frame->controls().audioRecordBtn; }
    QPushButton* audioRecordPauseBtn() const { return m_frame->controls().audioRecordPauseBtn; }
    QLabel* audioRecordTimeLbl() const { return m_frame->controls().audioRecordTimeLbl; }
    QPushButton* volumeBtn() const { return m_frame->controls().volumeBtn; }
    ProgressView* volumePV() const { return m_frame->controls().volumePV; }
    QPushButton* settingViewBtn() const { return m_frame->controls().settingViewBtn; }
    QPushButton* filelistBtn() const { return m_frame->controls().filelistBtn; }
    QPushButton* tbRecordBtn() const { return m_frame->controls().tb_recordBtn; }
    QLabel* timeLbl() const { return m_frame->controls().timeLbl; }

signals:
    // The picture view drew a picture.
    void pictureDrawn();

protected:
    // A close request while shown ends the window's use and is refused; a
    // close of the hidden window is let through.
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    AirDeviceRecorderWindow();

    // Set-up, in the order the window is loaded.
    void setUpWindow();
    void loadSettingView();
    void setUpProcessAlert();

    void installSessionCallbacks(DeviceControl& control);
    void clearSessionCallbacks();
    void menuChosen(qint64 groupIndex);
    void layoutControls();
    void applyPlaybackVolume();
    // Main-thread halves of the session's reports.
    void showNewestPicture();
    void showPicture(const platform::media::PixelBufferPtr& buffer);
    void senderConnectionChanged(bool connected);
    // The live player: begun for the sender's sound, stopped and dropped.
    void beginAudioPlay();
    void stopAudioPlay();
    // Hides the window and closes it kCloseDelay later.
    void endWindow();

    // The recording.
    void startRecording();
    void showRecordTime(unsigned long seconds);
    // Stops the clock, the picture and the sound; once the last pictures
    // are in, the movie is finished and the sound merged, then `merged` runs.
    void stopRecording(std::function<void()> merged);
    void finishMovie(const AVEncoderPtr& encoder, std::function<void()> merged);
    void deliver();
    void delivered(const AirRecordingResult& result);
    void recordingInterrupted();
    void interruptionAnswered(qint64 code);
    // Calls the completion (once) with `result`, then ends the window.
    void complete(const AirRecordingResult& result);
    void setMenuLocked(bool locked);

    std::unique_ptr<Ui::AirDeviceRecorderWindow> ui;
    std::unique_ptr<RecorderWindowFrame> m_frame;
    QPointer<ErrorAlertView> m_errorAlertView;
    // The trailing draw of a burst, and the redraw after a user's resize.
    QTimer* m_drawTimer = nullptr;
    QTimer* m_resizeRedrawTimer = nullptr;

    std::shared_ptr<AirDevice> m_device;
    Clock m_clock;
    LiveDrawThrottle m_drawThrottle;
    BufferObjectPtr m_videoBuffer;
    QSize m_videoSize;
    bool m_stopRender = false;
    bool m_didConnect = true;
    bool m_isProcessing = false;
    int m_exportQuality = 1;
    bool m_menuLocked = false;
    bool m_closing = false;

    // The live picture as the decoder's thread hands it over, stamped for
    // the recording on the way.
    std::shared_ptr<AirPictureFeed> m_pictureFeed;
    // The live sound: what the session's audio thread reaches, the format
    // of the running audio stream, and the player.
    std::shared_ptr<AirSoundFeed> m_soundFeed;
    std::optional<AirSoundFormat> m_soundFormat;
    std::unique_ptr<AudioUnitPlayer> m_audioBufferPlayer;

    // The recording: the ticks of its picture clock (present exactly while
    // recording), the movie, the sound and what they left.
    std::unique_ptr<RecordingFrameTicker> m_ticker;
    AVEncoderPtr m_encoder;
    std::optional<RecordingMarker> m_marker;
    std::shared_ptr<AirSoundSegments> m_segments;
    AirRecordingDelivery::Recorded m_recorded;
    // The completion was called.
    bool m_completed = false;

    Complention m_complention;
    TimeHander m_timeHander;
    ShowFilelistHandle m_showFilelistHandle;
};

} // namespace app
