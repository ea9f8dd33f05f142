#pragma once

#include "app/capture/AVEncoder.h"
#include "app/capture/CameraPreview.h"
#include "app/capture/RecordingQuality.h"
#include "app/capture/WindowAutoPause.h"
#include "app/capture/WindowFrameClock.h"
#include "platform/display/WindowList.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Guarded.h"

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace platform {
class DispatchQueue;
}

namespace app {

// Records one window, or a view of this program, into a movie through the
// frame encoder, and joins that movie with the sound file its owner records
// beside it.
//
// While a recording runs, a timer on the main thread looks at the window
// twice per frame (at most 60 times a second). Each look queues a frame step
// on the serial queue "com.vidlark.screen.generalImage": it grabs the
// window's picture, asks the owner to pause when the window disappears and to
// resume when it is back (WindowAutoPause), and hands the picture, with the
// camera preview's newest frame drawn in at renderRect when one is held, to
// the encoder at the frame clock's time (WindowFrameClock). A pause only
// makes the steps skip; resuming restarts the clock, so the pause is cut out.
//
// Lifecycle: setWindow() or setView() names what to record; start() makes
// the encoder and starts the timer; stop() (idempotent) finishes the movie.
// The completion comes once, when the movie and, with sound, the sound file
// (soundFileFinished) have both ended; whichever ends last delivers it.
//
// Threads: every public method on the main thread, except renderRect() and
// setRenderRect(), which are thread-safe. The pause callback and the
// completion run on the main queue and are dropped once the recorder is gone;
// the destructor waits for the frame step under way. Owned by its
// ScreenRecorder.
class WindowRecorder
{
public:
    using PauseHander = std::function<void(platform::WindowNumber window, bool visible)>;
    // The movie, the sound file and the first error of either.
    using Complention = std::function<void(const QUrl& video, const QUrl& audio,
                                           const std::optional<platform::Error>& error)>;

    // Runs on the main queue when the movie cannot be written on (a full
    // disk): the owner ends the recording.
    using WriteFailureHandler = std::function<void()>;

    // The frame rate, the size class (RecordingQuality), the encoder's
    // compression level, whether best resolution is asked for, and the
    // seconds of each fragment the movie is written in (0: none).
    struct Settings
    {
        double fps = 30;
        int quality = 1;
        unsigned compressLevel = 0;
        bool needBestResolution = false;
        double fragmentInterval = 0;
    };

    explicit WindowRecorder(std::shared_ptr<const CameraPreview::LatestFrame> cameraFrame);
    ~WindowRecorder();
    WindowRecorder(const WindowRecorder&) = delete;
    WindowRecorder& operator=(const WindowRecorder&) = delete;

    // What the next recording records: a window, whose disappearance is told
    // to `pauseHander` (when one is given), or a view, looked for through its
    // own window and never auto-paused.
    void setWindow(platform::WindowNumber window, PauseHander pauseHander);
    void setView(QWidget* view);
    void clearTarget();
    bool hasTarget() const;
    // Replaces the pause callback; whether the window asks at all was
    // decided by setWindow.
    void setPauseHander(PauseHander hander) { m_pauseHander = std::move(hander); }

    // Where the camera picture goes in each frame, in fractions of the frame.
    QRectF renderRect() const;
    void setRenderRect(const QRectF& rect);

    // Makes the encoder for `videoPath`, sized from a first picture of the
    // window, and starts the timer. With `withSound` the completion also
    // waits for soundFileFinished. Returns the movie's box and whether best
    // resolution is kept. A failed encoder still gives a recording, which
    // completes with an error; so does a movie that cannot be written on,
    // which `writeFailed` hears of first.
    RecordingQuality::WindowBox start(const QString& videoPath, const Settings& settings, bool withSound,
                                      Complention complention, WriteFailureHandler writeFailed);
    void pause();
    void resume();
    // Stops the timer and finishes the movie.
    void stop();
    // The owner's sound file ended (its URL, and an error when it failed:
    // what was written is kept either way). When the movie is still
    // being recorded, the sound ended by itself: the movie is finished too.
    void soundFileFinished(const QUrl& url, const std::optional<platform::Error>& error);
    // Blocks until the movie being finished is on disk (the program may be
    // quitting).
    void waitUntilWritten();

    // Started and not yet stopped.
    bool isRecording() const { return m_didInit; }
    bool hasEncoder() const;
    // The movie has been finished (or is being finished) since the target
    // was named.
    bool didStopVideo() const;
    // Seconds of movie written: frames ÷ frames per second.
    double duration() const;

    // Pictures of one window within `frame` (root coordinates; a null
    // rectangle means the window's own bounds), or of a view. X11 has no
    // backing scale, so every picture has the window's pixel size.
    static QImage processImageWithWindowNumber(platform::WindowNumber window, const QRect& frame = QRect());
    static QImage processImageForView(const QWidget* view);

private:
    // Shared by the main thread and the frame queue.
    struct State
    {
        WindowFrameClock clock;
        std::optional<platform::WindowNumber> window;
        platform::WindowNumber viewWindow = 0;
        bool asksToPause = false;
        bool paused = false;
        bool isProcessing = false;
        bool didStopVideo = false;
        QRectF renderRect;
        AVEncoderPtr encoder;
    };

    RecordingQuality::WindowBox prepareRecordingForPath(const QString& path, const Settings& settings);
    void recordScreen();
    void timerAction();
    void processImage(const QRect& viewRect);
    bool isWindowVisable() const;
    void askToPause(platform::WindowNumber window, bool visible);
    void finishedRecordWindowWithVideoPath(const QString& path, const std::optional<platform::Error>& error);
    void complete();
    // The view's rectangle on the screen; empty while it is not shown.
    static QRect screenRectOfView(const QWidget* view);

    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    const std::shared_ptr<const CameraPreview::LatestFrame> m_cameraFrame;
    const std::shared_ptr<platform::DispatchQueue> m_queue;
    platform::Guarded<State> m_state;
    WindowAutoPause m_autoPause;
    QTimer m_timer;
    QPointer<QWidget> m_view;
    PauseHander m_pauseHander;
    bool m_didInit = false;
    std::weak_ptr<AVEncoder> m_finishingEncoder; // keeps itself alive until written

    // The two files of the recording and their completion.
    Complention m_complention;
    WriteFailureHandler m_writeFailed;
    bool m_needAudio = false;
    bool m_videoFinished = false;
    bool m_soundFinished = false;
    QString m_cacheVideoPath;
    QUrl m_cacheAudioURL;
    std::optional<platform::Error> m_recordingError; // the sound file's error, else the movie's
};

} // namespace app
