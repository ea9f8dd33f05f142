#pragma once

#include "app/recorders/Recorder.h"
#include "platform/media/CaptureDevice.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QByteArray;
class QObject;
class QWidget;

namespace app {

class CapturePreviewView;
class RecordTimer;
class ScreenRecorder;

// The capture recorder of the camera and cabled-device recorder windows and
// what both do with it: it is made when the window starts, with the
// program's compression and save folder, the chosen quality and frame rate;
// its session starts for a device; a recording starts in the file type of
// the settings with a clock that ticks each second, pauses and resumes, and
// is stopped once however many stops come; when the program quits the
// window waits for the stopped recording's end. How a recording ends, and
// what the window does then, stays the window's.
//
// Owned by its window, whose callbacks it holds; destroying it stops the
// session and the clock. Main thread only.
class RecorderWindowCapture
{
public:
    using Device = platform::media::CaptureDevicePtr;
    using LevelHander = std::function<void(const QByteArray& samples)>;
    using SessionHander = std::function<void(bool started)>;
    using TickHander = std::function<void(float duration)>;

    RecorderWindowCapture() = default;
    ~RecorderWindowCapture();
    RecorderWindowCapture(const RecorderWindowCapture&) = delete;
    RecorderWindowCapture& operator=(const RecorderWindowCapture&) = delete;

    // An aspect-fit preview filling `place`.
    static CapturePreviewView* addPreview(QWidget* place);
    // `devices` less the wireless sound inputs, which cannot keep up with a
    // recording.
    static QList<Device> withoutWirelessInputs(QList<Device> devices);
    // The devices' names, for a setting menu.
    static QStringList deviceNames(const QList<Device>& devices);

    // Makes the recorder (a second call does nothing), shown in `preview`;
    // `level` hears the sound's samples.
    void make(CapturePreviewView* preview, LevelHander level);
    ScreenRecorder* recorder() const { return m_recorder.get(); }
    explicit operator bool() const { return m_recorder != nullptr; }

    // 1 "1080P", 2 "720P"; the recorder follows.
    int quality() const { return m_quality; }
    void setQuality(int quality);
    // A setting menu's frame-rate title ("30fps"); the recorder follows.
    QString frameRateTitle() const { return m_frameRateTitle; }
    void setFrameRateTitle(const QString& title);
    // Nothing without a recorder.
    void setVolume(float volume);

    // Starts the session for `video` and `audio` at the chosen frame rate;
    // `answer` hears whether it started. Nothing without a recorder.
    void startSession(const Device& video, const Device& audio, SessionHander answer);
    // Starts a recording; `ended` hears its end, `tick` the elapsed time
    // each second.
    void startRecording(Recorder::Complention ended, TickHander tick);
    // Pauses or resumes the running recording.
    void setPaused(bool paused);
    // Asks the recorder to stop, unless it was asked already: answers
    // whether it asked now.
    bool stopOnce();
    // From stopOnce until recordingEnded.
    bool awaitingEnd() const { return m_awaitingEnd; }
    // The recording's end was handled: the clock stops.
    void recordingEnded();
    // Runs the event loop until the stopped recording's end was handled,
    // `window` is gone or `timeoutMs` passed.
    void waitForEnd(QObject* window, int timeoutMs);
    // The recording's elapsed time; 0 without a recorder.
    float duration() const;
    void stopSession();

private:
    std::unique_ptr<ScreenRecorder> m_recorder;
    std::unique_ptr<RecordTimer> m_clock;
    int m_quality = 1;
    QString m_frameRateTitle = QStringLiteral("30fps");
    bool m_awaitingEnd = false;
};

} // namespace app
