#pragma once

#include "app/audio/AudioCaptureDevice.h"
#include "app/audio/AutoAudioCenter.h"
#include "app/capture/AudioPreviewOutput.h"
#include "app/capture/CameraPreview.h"
#include "app/capture/CaptureDevices.h"
#include "app/capture/CapturePreviewLayer.h"
#include "app/capture/RecordingMarker.h"
#include "app/capture/WindowRecorder.h"
#include "platform/display/Displays.h"
#include "platform/display/WindowList.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Guarded.h"
#include "platform/media/AudioDataOutput.h"
#include "platform/media/CaptureSession.h"
#include "platform/media/DeviceInput.h"
#include "platform/media/MovieFileOutput.h"
#include "platform/media/ScreenInput.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QUrl>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace platform {
class ObserverToken;
} // namespace platform

namespace app {

// The capture engine under every recorder window. One recorder drives one
// capture at a time:
//   - display or area capture straight into a movie file;
//   - window (or view) capture: window pictures grabbed on a timer into the
//     frame encoder, the sound into a separate M4A file;
//   - device capture: a camera or a muxed device into a movie file;
//   - a separate camera preview whose frames are drawn into window frames.
//
// The device lists are CaptureDevices', window and view capture is done by a
// WindowRecorder and the camera preview by a CameraPreview; the recorder
// keeps the main capture session, the recording control and the sound levels.
//
// Crash safety: every movie and sound file is written in fragments of
// kMovieFragmentInterval, so that a crash costs only the last moments, and a
// recording leaves a RecordingMarker from before its first byte until its
// completion has been delivered, so that the next start finishes what a
// crash cut off (RecordingRecovery). A file that cannot be written on (a
// full disk) ends the recording: the completion reports the error with the
// file as far as it was written.
//
// Threads: every public method on the main thread. Window frames are grabbed
// and encoded on the window recorder's frame queue; camera frames and sound
// arrive on the capture layer's reader threads. Completion, session and pause
// callbacks are delivered on the main queue; a callback queued when the
// recorder goes away is dropped. The recorder owns its sessions, outputs,
// window recorder and camera preview; windows own the recorder.
class ScreenRecorder
{
public:
    using Device = platform::media::CaptureDevicePtr;
    using SessionHander = std::function<void(bool started)>;
    // The movie, the separate sound file (window capture) and the error.
    using Complention = WindowRecorder::Complention;
    using PowerHander = std::function<void(const QByteArray& samples, float level)>;
    using PauseHander = WindowRecorder::PauseHander;
    using TimeHander = std::function<void()>;

    // Seconds of each fragment the files of a recording are written in. A
    // crash costs the fragment under way and what the encoder still holds
    // (up to a second of pictures): half a second keeps that below two.
    static constexpr double kMovieFragmentInterval = 0.5;

    ScreenRecorder();
    ~ScreenRecorder();
    ScreenRecorder(const ScreenRecorder&) = delete;
    ScreenRecorder& operator=(const ScreenRecorder&) = delete;

    // Class level ------------------------------------------------------------
    // Linux lists cabled phones only when the capture layer offers them, so
    // there is no system switch to turn on; kept so callers stay as they are.
    static void initialize();
    static ScreenRecorder& recorder();
    // Capture devices, as CaptureDevices lists them.
    static QList<Device> devices() { return CaptureDevices::devices(); }
    static QList<Device> devicesWithMediaType(platform::media::MediaType type)
    {
        return CaptureDevices::devicesWithMediaType(type);
    }
    static Device defaultDeviceWithMediaType(platform::media::MediaType type)
    {
        return CaptureDevices::defaultDeviceWithMediaType(type);
    }
    static QList<Device> audioDevices() { return CaptureDevices::audioDevices(); }
    static QList<Device> videoDevices() { return CaptureDevices::videoDevices(); }
    static Device defaultAudioDevice() { return CaptureDevices::defaultAudioDevice(); }
    static Device defaultVideoDevice() { return CaptureDevices::defaultVideoDevice(); }
    static Device captureDeviceForAudio(const AudioCaptureDevice& device)
    {
        return CaptureDevices::captureDeviceForAudio(device);
    }
    static QList<platform::DisplayID> displayIDs();
    static platform::DisplayID displayIDForView(const QWidget* view);
    static bool canRecorderScreen() { return true; }
    static QString videoCachePath();
    static QString audioCachePath();
    static QString videoPathForName(const QString& name, const QString& extention);
    static QString audioPathForName(const QString& name, const QString& extention);
    static bool useHignQuality();

    // Window pictures, as WindowRecorder takes them.
    static QImage processImageWithWindowNumber(platform::WindowNumber window, const QRect& frame = QRect())
    {
        return WindowRecorder::processImageWithWindowNumber(window, frame);
    }
    static QImage processImageForView(const QWidget* view)
    {
        return WindowRecorder::processImageForView(view);
    }

    // Session lifecycle ------------------------------------------------------
    bool isRunning() const;
    float duration() const;
    bool canStartRecord() const;
    void resetSession();
    void stopSession();

    // Display and area capture: `cropRect` in the display's points (top-left
    // origin); an empty rectangle, or one that takes in the whole display,
    // records the whole display at its full size. Returns false only when
    // refused because a recording runs.
    bool startSessionWithDisplayID(platform::DisplayID displayID, const QList<Device>& audios,
                                   const QRectF& cropRect, bool captureMouseClick, SessionHander complention);
    bool startSessionWithDisplayID(platform::DisplayID displayID, const Device& audio, const QRectF& cropRect,
                                   bool captureMouseClick, SessionHander complention);

    // Window and view capture. A window session tells `pauseHander` when
    // the window disappears and shows again while recording.
    bool startSessionWithWindow(std::optional<platform::WindowNumber> window, const QList<Device>& audios,
                                PauseHander pauseHander, SessionHander complention);
    bool startSessionWithWindow(std::optional<platform::WindowNumber> window, const Device& audio,
                                PauseHander pauseHander, SessionHander complention);
    bool startSessionWithView(QWidget* view, const QList<Device>& audios, SessionHander complention);
    bool startSessionWithView(QWidget* view, const Device& audio, SessionHander complention);

    // Device capture. A muxed device's sound also plays on the computer
    // (soundPreview()). A device lost while recording ends the recording:
    // the completion reports the error with the file as far as it was
    // written.
    bool startSessionWithDevice(const Device& device, const QList<Device>& audios, SessionHander complention);
    bool startSessionWithDevice(const Device& device, const Device& audio, SessionHander complention);

    // Recording control ------------------------------------------------------
    // A recording registers with the routing centre: its resetAudioConfig
    // (also when the program quits) first finishes the files.
    void startRecordScreenWithComplention(Complention complention);
    void pauseRecording();
    void resumeRecording();
    void stopRecording();
    bool isRecording() const { return m_isRecording; }
    bool isPaused() const { return m_isPaused; }

    // Quality ----------------------------------------------------------------
    int quality() const { return m_quality; }
    void setQuality(int quality);
    int compressLevel() const { return m_compressLevel; }
    void setCompressLevel(int level);
    quint64 fps() const { return m_fps; }
    void setFps(quint64 fps);
    // The picture size of the video input: what it delivers, or before its
    // first picture what its device declares; empty without a video input.
    QSize videoSize() const;
    bool updateQuality();
    QSizeF inputSize() const { return m_inputSize; }
    QString sessionPreset() const;
    // The settings the movie file output records with (display, area and
    // device capture).
    platform::media::VideoSettings movieVideoSettings() const;

    QString videoPathExtention() const { return m_videoPathExtention; }
    void setVideoPathExtention(const QString& extention) { m_videoPathExtention = extention; }
    QString defaultSavePath() const { return m_defaultSavePath; }
    void setDefaultSavePath(const QString& path) { m_defaultSavePath = path; }
    bool needBestResolution() const { return m_needBestResolution; }
    void setNeedBestResolution(bool need) { m_needBestResolution = need; }
    QRectF renderRect() const;
    void setRenderRect(const QRectF& rect);

    // Camera preview and mirroring ------------------------------------------
    void startCameraPreviewWithDevice(const Device& device);
    void stopCameraPreview() { m_cameraPreview.stop(); }
    bool isPreviewRunning() const { return m_cameraPreview.isRunning(); }
    static QSize cp_VideoSize() { return QSize(640, 480); }
    CapturePreviewLayer* cp_previewLayer() const { return m_cameraPreview.previewLayer(); }
    CapturePreviewLayer* previewLayer();
    bool supportsVideoMirroring() const;
    bool isVideoMirrored() const { return m_videoMirrored; }
    void setVideoMirrored(bool mirrored);

    // Sound channels and level ----------------------------------------------
    // Plays a muxed device's sound while its session runs; null otherwise.
    AudioPreviewOutput* soundPreview() const { return m_soundPreview.get(); }
    platform::media::CaptureConnectionPtr connection() const;
    platform::media::CaptureConnectionPtr connectionWithMediaType(platform::media::MediaType type) const;
    unsigned audioChannelCount() const;
    platform::media::AudioChannelPtr audioChannelForChannel(unsigned index) const;
    float peakPowerForChannel(unsigned index) const;
    float averagePowerForChannel(unsigned index) const;
    float volumeForChannel(unsigned index) const;
    bool enabledForChannel(unsigned index) const;
    void setVolume(float volume, unsigned channel);
    void setEnabled(bool enabled, unsigned channel);
    void setAudioVolume(float volume);
    void setAudioEnabled(bool enabled);
    int numberOfChannels() const;
    float averagePower() const;
    // The level of a sound buffer from its channels' average power (dB):
    // the mean of (level + 100) over the finite ones, halved (0 to 50).
    static float levelForChannelPowers(const QList<float>& averagePowers);

    // Callbacks --------------------------------------------------------------
    void setSessionHander(SessionHander hander) { m_sessionHander = std::move(hander); }
    void setHander(Complention hander) { m_hander = std::move(hander); }
    void setPowerHander(PowerHander hander);
    void setPauseHander(PauseHander hander) { m_windowRecorder.setPauseHander(std::move(hander)); }
    // Kept for the recorder windows, which set and clear it; the recorder
    // never calls it (elapsed time comes from RecordTimer).
    void setTimeHander(TimeHander hander) { m_timeHander = std::move(hander); }

    // The process-wide mark set while a recorder waits for its hidden window.
    static bool autoPauseMark() { return WindowAutoPause::processMark(); }

private:
    // The sound channels to change: one of them, or all.
    struct ChannelChange
    {
        std::optional<float> volume;
        std::optional<bool> enabled;
    };
    // Answers the started flag for the session callback, or nothing when
    // what waited for the device is gone.
    using ConnectedStart = std::function<std::optional<bool>()>;

    bool refuseStart(bool hasSource, const SessionHander& complention);
    void beginSession(SessionHander complention);
    void addAudioInputs(const QList<Device>& audios);
    // Adds the sound input of a device resolved for recording, keeping the
    // aggregate device's use with it; false when the session refuses it.
    bool addAudioInput(CaptureDevices::DeviceToRecord resolved);
    void waitForDevice(const Device& device, ConnectedStart start);
    void finishRecordingNow();
    void watchDeviceLoss();
    void deviceLost(const platform::Error& error);
    void leaveMarker(const RecordingMarker::Files& files);
    void soundFileFinished(const QUrl& url, const std::optional<platform::Error>& error);
    void enableAudioConnection(const platform::media::CaptureConnectionPtr& connection);
    void makeLevelTap();
    void applyQuality();
    void changeChannels(std::optional<unsigned> index, const ChannelChange& change);
    bool startWindowOrViewSession(const QList<Device>& audios);
    void deliverCompletion(const QUrl& video, const QUrl& audio, const std::optional<platform::Error>& error);
    std::weak_ptr<bool> aliveToken() const { return m_alive; }

    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

    // Main capture session.
    platform::media::CaptureSessionPtr m_session;
    std::unique_ptr<CapturePreviewLayer> m_previewLayer;
    std::shared_ptr<platform::media::ScreenInput> m_screenInput;
    std::shared_ptr<platform::media::DeviceInput> m_videoInput;
    QList<std::shared_ptr<platform::media::DeviceInput>> m_audioInputs;
    // Uses of the aggregate device, held as long as the inputs that record through it.
    QList<AutoAudioCenter::AggregateLease> m_aggregateUses;
    platform::media::MovieFileOutputPtr m_movieOutput;
    platform::media::MovieFileOutputPtr m_audioOutput;
    platform::media::AudioDataOutputPtr m_previewOutput;
    std::shared_ptr<AudioPreviewOutput> m_soundPreview;
    std::shared_ptr<platform::ObserverToken> m_connectObserver;

    // Settings.
    int m_quality = 1;
    int m_compressLevel = 0;
    quint64 m_fps = 30;
    QString m_videoPathExtention = QStringLiteral("mp4");
    QString m_defaultSavePath;
    QSizeF m_inputSize;
    bool m_needBestResolution = false;
    bool m_videoMirrored = false;

    // Recording state.
    bool m_isRecording = false;
    bool m_isPaused = false;
    bool m_completionDelivered = true;
    // Why the device recording under way ended early.
    std::optional<platform::Error> m_interruption;
    // From the start of a recording until its completion.
    std::optional<RecordingMarker> m_marker;
    // Held from the start of a recording until its completion.
    AutoAudioCenter::RecordingRegistration m_registration;

    // The camera preview comes first: the window recorder draws its frames.
    CameraPreview m_cameraPreview;
    WindowRecorder m_windowRecorder;

    // Callbacks and level.
    SessionHander m_sessionHander;
    Complention m_hander;
    std::shared_ptr<platform::Guarded<PowerHander>> m_powerHander;
    TimeHander m_timeHander;
    std::shared_ptr<std::atomic<float>> m_averagePower;
};

} // namespace app
