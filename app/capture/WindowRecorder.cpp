#include "app/capture/WindowRecorder.h"

#include "app/capture/CaptureLog.h"
#include "platform/display/WindowImage.h"
#include "platform/foundation/Dispatch.h"

#include <QDateTime>

#include <cmath>
#include <tuple>

namespace app {

using namespace platform::media;

namespace {

double nowSeconds()
{
    return QDateTime::currentMSecsSinceEpoch() / 1000.0;
}

} // namespace

WindowRecorder::WindowRecorder(std::shared_ptr<const CameraPreview::LatestFrame> cameraFrame)
    : m_cameraFrame(std::move(cameraFrame)),
      m_queue(platform::Dispatch::createSerial(QStringLiteral("com.vidlark.screen.generalImage")))
{
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { timerAction(); });
}

WindowRecorder::~WindowRecorder()
{
    m_alive.reset();
    m_timer.stop();
    // No frame step may run once the recorder is gone.
    m_queue->sync([] {});
    m_state.with([](State& s) {
        if (s.encoder)
            s.encoder->setFinishedHander(nullptr);
        s.encoder.reset();
    });
}

// What to record ----------------------------------------------------------------

void WindowRecorder::setWindow(platform::WindowNumber window, PauseHander pauseHander)
{
    m_view = nullptr;
    m_pauseHander = std::move(pauseHander);
    const bool asksToPause = bool(m_pauseHander);
    m_state.with([&](State& s) {
        s.window = window;
        s.viewWindow = 0;
        s.asksToPause = asksToPause;
        s.didStopVideo = false;
    });
}

void WindowRecorder::setView(QWidget* view)
{
    m_view = view;
    m_pauseHander = nullptr;
    const auto viewWindow = platform::WindowNumber(view->window()->winId());
    m_state.with([&](State& s) {
        s.window.reset();
        s.viewWindow = viewWindow;
        s.asksToPause = false;
        s.didStopVideo = false;
    });
}

void WindowRecorder::clearTarget()
{
    m_view = nullptr;
    m_state.with([](State& s) {
        s.window.reset();
        s.viewWindow = 0;
    });
}

bool WindowRecorder::hasTarget() const
{
    return m_view || m_state.with([](const State& s) { return s.window.has_value(); });
}

QRectF WindowRecorder::renderRect() const
{
    return m_state.with([](const State& s) { return s.renderRect; });
}

void WindowRecorder::setRenderRect(const QRectF& rect)
{
    m_state.with([&](State& s) { s.renderRect = rect; });
}

// Recording ------------------------------------------------------------------------

RecordingQuality::WindowBox WindowRecorder::start(const QString& videoPath, const Settings& settings,
                                                  bool withSound, Complention complention,
                                                  WriteFailureHandler writeFailed)
{
    m_complention = std::move(complention);
    m_writeFailed = std::move(writeFailed);
    m_needAudio = withSound;
    m_videoFinished = false;
    m_soundFinished = false;
    m_cacheVideoPath.clear();
    m_cacheAudioURL.clear();
    m_recordingError.reset();
    const RecordingQuality::WindowBox box = prepareRecordingForPath(videoPath, settings);
    m_didInit = true;
    recordScreen();
    m_state.with([](State& s) { s.paused = false; });
    return box;
}

RecordingQuality::WindowBox WindowRecorder::prepareRecordingForPath(const QString& path,
                                                                    const Settings& settings)
{
    const auto window = m_state.with([](const State& s) { return s.window; });
    const QImage first =
        m_view ? processImageForView(m_view) : processImageWithWindowNumber(window.value_or(0));
    const RecordingQuality::WindowBox box =
        RecordingQuality::windowBox(first.size(), settings.quality, settings.needBestResolution);
    const QVariantMap attributes{{AVEncoder::kPixelFormatTypeKey, AVEncoder::pixelFormatTypeForImage(first)}};
    platform::Error error;
    AVEncoderPtr encoder = AVEncoder::encoderWithFilePath(path, QSizeF(box.box), float(settings.fps),
                                                          settings.compressLevel, {}, attributes, &error);
    if (encoder) {
        encoder->setScaleType(1);
        encoder->setEnableBufferCache(true);
        encoder->setMovieFragmentInterval(settings.fragmentInterval);
        std::weak_ptr<bool> alive = m_alive;
        encoder->setWriteFailureHandler([this, alive](const platform::Error&) {
            if (!alive.expired() && m_writeFailed)
                m_writeFailed();
        });
        encoder->startSession();
    } else {
        qCWarning(lcCapture) << "no frame encoder for" << path << error.message();
    }
    m_state.with([&](State& s) {
        s.encoder = encoder;
        s.clock.setFps(settings.fps);
        s.clock.reset();
    });
    return box;
}

void WindowRecorder::recordScreen()
{
    if (m_timer.isActive())
        return;
    m_autoPause.clear();
    const double now = nowSeconds();
    const double fps = m_state.with([now](State& s) {
        s.clock.restart(now);
        return s.clock.fps();
    });
    m_timer.setInterval(int(std::lround(WindowFrameClock::timerInterval(fps) * 1000)));
    m_timer.start();
}

void WindowRecorder::pause()
{
    m_state.with([](State& s) { s.paused = true; });
}

void WindowRecorder::resume()
{
    const double now = nowSeconds();
    m_state.with([now](State& s) {
        s.clock.restart(now);
        s.paused = false;
    });
}

void WindowRecorder::stop()
{
    if (!m_didInit)
        return;
    m_didInit = false;
    m_timer.stop();
    AVEncoderPtr encoder = m_state.with([](State& s) {
        s.didStopVideo = true;
        return std::exchange(s.encoder, nullptr);
    });
    m_finishingEncoder = encoder;
    std::weak_ptr<bool> alive = m_alive;
    if (!encoder) {
        // The encoder could not be made: the recording still ends, with an error.
        platform::Dispatch::main()->async([this, alive] {
            if (!alive.expired())
                finishedRecordWindowWithVideoPath(
                    QString(), platform::Error::make(QStringLiteral("ScreenRecorder"), -1,
                                                     QStringLiteral("The frame encoder could not be made")));
        });
        return;
    }
    // Frame steps already queued hand in their last pictures first.
    m_queue->async([this, alive, encoder] {
        encoder->finishSessionWithHander(
            [this, alive](const QString& path, const std::optional<platform::Error>& error) {
                if (!alive.expired())
                    finishedRecordWindowWithVideoPath(path, error);
            });
    });
}

void WindowRecorder::waitUntilWritten()
{
    const AVEncoderPtr encoder = m_finishingEncoder.lock();
    m_queue->sync([] {}); // the encoder has been told to finish
    if (encoder)
        encoder->waitUntilWritten();
}

bool WindowRecorder::hasEncoder() const
{
    return m_state.with([](const State& s) { return s.encoder != nullptr; });
}

bool WindowRecorder::didStopVideo() const
{
    return m_state.with([](const State& s) { return s.didStopVideo; });
}

double WindowRecorder::duration() const
{
    const auto [index, fps] =
        m_state.with([](const State& s) { return std::make_pair(s.clock.frameIndex(), s.clock.fps()); });
    return double(std::max<qint64>(index, 0)) / (fps > 0 ? fps : 1);
}

// Frame steps ---------------------------------------------------------------------

void WindowRecorder::timerAction()
{
    const QRect viewRect = screenRectOfView(m_view);
    m_queue->async([this, viewRect] { processImage(viewRect); });
}

void WindowRecorder::processImage(const QRect& viewRect)
{
    const double start = nowSeconds();
    struct Step
    {
        std::optional<platform::WindowNumber> window;
        platform::WindowNumber viewWindow = 0;
        bool skip = false;
    };
    const Step step = m_state.with([&](State& s) {
        return Step{s.window, s.viewWindow, !s.encoder || s.isProcessing || s.clock.isAheadOfClock(start)};
    });
    if (step.skip)
        return;
    const bool isView = step.viewWindow != 0;
    const QImage image =
        isView ? (viewRect.isEmpty() ? QImage() : platform::WindowImage::capture(step.viewWindow, viewRect))
               : processImageWithWindowNumber(step.window.value_or(0));
    const bool hidden = image.width() * image.height() < 10 || !isWindowVisable();

    const auto [paused, asksToPause, didStopVideo] =
        m_state.with([](const State& s) { return std::make_tuple(s.paused, s.asksToPause, s.didStopVideo); });
    if (asksToPause && !didStopVideo) {
        const platform::WindowNumber number = step.window.value_or(step.viewWindow);
        switch (m_autoPause.requestFor(hidden, paused)) {
        case WindowAutoPause::Request::Pause:
            askToPause(number, false);
            break;
        case WindowAutoPause::Request::Resume:
            askToPause(number, true);
            break;
        case WindowAutoPause::Request::None:
            break;
        }
    }

    const double now = nowSeconds();
    struct Frame
    {
        AVEncoderPtr encoder;
        MediaTime time;
        QRectF renderRect;
    };
    // A recording whose window is hidden writes its first frame only once the
    // window shows.
    const std::optional<Frame> frame = m_state.with([&](State& s) -> std::optional<Frame> {
        if (s.paused || (s.clock.frameIndex() == -1 && hidden) || !s.encoder)
            return std::nullopt;
        s.isProcessing = true;
        const qint64 index = s.clock.nextFrame(now);
        const qint32 scale = qint32(std::lround(s.clock.fps() * 100));
        return Frame{s.encoder, MediaTime{index * 100, scale > 0 ? scale : 100}, s.renderRect};
    });
    if (!frame)
        return;
    const PixelBufferPtr camera = m_cameraFrame->copy();
    if (camera)
        frame->encoder->encodeFrameWithImage(image, camera, frame->renderRect, frame->time);
    else
        frame->encoder->encodeFrameWithImage(image, frame->time);
    m_state.with([](State& s) { s.isProcessing = false; });
}

bool WindowRecorder::isWindowVisable() const
{
    const platform::WindowNumber number =
        m_state.with([](const State& s) { return s.window.value_or(s.viewWindow); });
    const auto info = platform::WindowList::window(number);
    return info && info->isOnScreen && double(info->bounds.width()) * double(info->bounds.height()) > 10;
}

void WindowRecorder::askToPause(platform::WindowNumber window, bool visible)
{
    std::weak_ptr<bool> alive = m_alive;
    platform::Dispatch::main()->async([this, alive, window, visible] {
        if (!alive.expired() && m_pauseHander)
            m_pauseHander(window, visible);
    });
}

// The two files ---------------------------------------------------------------------

void WindowRecorder::finishedRecordWindowWithVideoPath(const QString& path,
                                                       const std::optional<platform::Error>& error)
{
    if (!path.isEmpty())
        m_cacheVideoPath = path;
    m_videoFinished = true;
    if (error && !m_recordingError)
        m_recordingError = error;
    if (m_needAudio && !m_soundFinished)
        return; // the sound file completes
    complete();
}

void WindowRecorder::soundFileFinished(const QUrl& url, const std::optional<platform::Error>& error)
{
    m_soundFinished = true;
    if (error)
        m_recordingError = error;
    if (!url.isEmpty())
        m_cacheAudioURL = url;
    if (!didStopVideo()) {
        stop(); // the movie then completes
        return;
    }
    if (m_videoFinished)
        complete();
}

void WindowRecorder::complete()
{
    const QUrl video = m_cacheVideoPath.isEmpty() ? QUrl() : QUrl::fromLocalFile(m_cacheVideoPath);
    if (const Complention complention = std::exchange(m_complention, nullptr))
        complention(video, m_cacheAudioURL, m_recordingError);
}

// Pictures ------------------------------------------------------------------------

QImage WindowRecorder::processImageWithWindowNumber(platform::WindowNumber window, const QRect& frame)
{
    return platform::WindowImage::capture(window, frame);
}

QImage WindowRecorder::processImageForView(const QWidget* view)
{
    const QRect rect = screenRectOfView(view);
    if (rect.isEmpty())
        return {};
    return platform::WindowImage::capture(platform::WindowNumber(view->window()->winId()), rect);
}

QRect WindowRecorder::screenRectOfView(const QWidget* view)
{
    if (!view || !view->isVisible())
        return {};
    return QRect(view->mapToGlobal(QPoint(0, 0)), view->size());
}

} // namespace app
