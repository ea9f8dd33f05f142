#include "app/capture/ScreenRecorder.h"

#include "app/capture/CaptureLog.h"
#include "app/capture/RecordingQuality.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserFolders.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include <cmath>

namespace app {

using namespace platform::media;

namespace {

platform::Error recorderError(const QString& message)
{
    return platform::Error::make(QStringLiteral("ScreenRecorder"), -1, message);
}

QString cacheFolder(platform::UserFolder base)
{
    const QString path = platform::userFolder(base) + QStringLiteral("/Vidlark Dedudo/Cache Files");
    QDir().mkpath(path);
    return path;
}

} // namespace

ScreenRecorder::ScreenRecorder()
    : m_session(CaptureSession::create()), m_windowRecorder(m_cameraPreview.latestFrame()),
      m_powerHander(std::make_shared<platform::Guarded<PowerHander>>()),
      m_averagePower(std::make_shared<std::atomic<float>>(0.0f))
{
    setQuality(1);
}

ScreenRecorder::~ScreenRecorder()
{
    m_alive.reset();
    // Levels already on their way to the main queue find no handler: its
    // owner may be gone with the recorder.
    setPowerHander({});
    resetSession();
}

// Class level ---------------------------------------------------------------

void ScreenRecorder::initialize() {}

ScreenRecorder& ScreenRecorder::recorder()
{
    static ScreenRecorder shared;
    return shared;
}

QList<platform::DisplayID> ScreenRecorder::displayIDs()
{
    QList<platform::DisplayID> ids;
    for (const platform::DisplayInfo& info : platform::Displays::onlineDisplays(10))
        ids.append(info.displayID);
    return ids;
}

platform::DisplayID ScreenRecorder::displayIDForView(const QWidget* view)
{
    if (!view)
        return 0;
    const QWidget* window = view->window();
    if (!window || !window->windowHandle())
        return 0;
    const QRect frame = window->frameGeometry();
    const QPoint probe(frame.center().x(), frame.bottom());
    for (const platform::DisplayInfo& info : platform::Displays::onlineDisplays(10)) {
        if (info.bounds.contains(probe))
            return info.displayID;
    }
    return 0;
}

QString ScreenRecorder::videoCachePath()
{
    return cacheFolder(platform::UserFolder::Movies);
}

QString ScreenRecorder::audioCachePath()
{
    return cacheFolder(platform::UserFolder::Music);
}

QString ScreenRecorder::videoPathForName(const QString& name, const QString& extention)
{
    return videoCachePath() + QLatin1Char('/') + name + QLatin1Char('.') + extention;
}

QString ScreenRecorder::audioPathForName(const QString& name, const QString& extention)
{
    return audioCachePath() + QLatin1Char('/') + name + QLatin1Char('.') + extention;
}

bool ScreenRecorder::useHignQuality()
{
    // Linux machines carry no model name to judge by.
    return RecordingQuality::useHignQuality(QString());
}

// Session lifecycle -----------------------------------------------------------

bool ScreenRecorder::isRunning() const
{
    return m_session && m_session->isRunning();
}

float ScreenRecorder::duration() const
{
    if (m_movieOutput)
        return float(m_movieOutput->recordedDuration());
    return float(m_windowRecorder.duration());
}

bool ScreenRecorder::canStartRecord() const
{
    if (m_videoInput && m_videoInput->device()->transportType() == TransportType::USB)
        return !videoSize().isEmpty();
    return true;
}

void ScreenRecorder::resetSession()
{
    m_connectObserver.reset();
    if (m_session) {
        if (m_session->isRunning())
            m_session->stopRunning();
        m_session->beginConfiguration();
        for (const CaptureOutputPtr& output : m_session->outputs())
            m_session->removeOutput(output);
        for (const CaptureInputPtr& input : m_session->inputs())
            m_session->removeInput(input);
        m_session->commitConfiguration();
    }
    m_screenInput.reset();
    m_audioInputs.clear();
    m_aggregateUses.clear();
    m_movieOutput.reset();
    m_audioOutput.reset();
    if (m_previewOutput)
        m_previewOutput->setSampleHandler(nullptr);
    m_previewOutput.reset();
    m_soundPreview.reset();
    m_windowRecorder.clearTarget();
    m_session.reset();
}

void ScreenRecorder::stopSession()
{
    if (isRunning()) {
        if (m_isRecording)
            stopRecording();
        resetSession();
    }
}

// Every start is refused while a recording runs, and without something to
// record; the session callback then hears NO.
bool ScreenRecorder::refuseStart(bool hasSource, const SessionHander& complention)
{
    if (!m_isRecording && hasSource)
        return false;
    if (complention)
        complention(false);
    return true;
}

void ScreenRecorder::beginSession(SessionHander complention)
{
    resetSession();
    m_inputSize = QSizeF();
    m_session = CaptureSession::create();
    if (m_previewLayer)
        m_previewLayer->setSession(m_session);
    m_sessionHander = std::move(complention);
}

void ScreenRecorder::addAudioInputs(const QList<Device>& audios)
{
    m_audioInputs.clear();
    m_aggregateUses.clear();
    for (const Device& requested : audios) {
        CaptureDevices::DeviceToRecord resolved = CaptureDevices::deviceToRecord(requested);
        const Device& device = resolved.device;
        if (device && (device->hasMediaType(MediaType::Audio) || device->hasMediaType(MediaType::Muxed)))
            addAudioInput(std::move(resolved));
    }
}

bool ScreenRecorder::addAudioInput(CaptureDevices::DeviceToRecord resolved)
{
    auto input = DeviceInput::create(resolved.device);
    if (!input || !m_session->canAddInput(input))
        return false;
    m_session->addInput(input);
    m_audioInputs.append(input);
    if (resolved.aggregateUse)
        m_aggregateUses.append(std::move(resolved.aggregateUse));
    return true;
}

void ScreenRecorder::enableAudioConnection(const CaptureConnectionPtr& connection)
{
    if (!connection)
        return;
    connection->setEnabled(true);
    for (const AudioChannelPtr& channel : connection->audioChannels()) {
        channel->setEnabled(true);
        channel->setVolume(1.0f);
    }
}

void ScreenRecorder::makeLevelTap()
{
    if (m_previewOutput)
        return;
    m_previewOutput = std::make_shared<AudioDataOutput>();
    auto powerHander = m_powerHander;
    auto averagePower = m_averagePower;
    m_previewOutput->setSampleHandler(
        [powerHander, averagePower](const AudioSample& sample, const CaptureConnection& connection) {
            const auto hander = powerHander->copy();
            if (!hander)
                return;
            QList<float> powers;
            for (const AudioChannelPtr& channel : connection.audioChannels()) {
                if (channel->isEnabled())
                    powers.append(channel->averagePowerLevel());
            }
            const float level = levelForChannelPowers(powers);
            averagePower->store(level);
            // The first channel's samples, as a waveform would draw them.
            QByteArray data;
            if (sample.channels > 0) {
                std::vector<float> first(size_t(sample.frameCount()));
                for (int i = 0; i < sample.frameCount(); ++i)
                    first[size_t(i)] = sample.samples[size_t(i) * sample.channels];
                data = QByteArray(reinterpret_cast<const char*>(first.data()), qsizetype(first.size() * 4));
            }
            if (connection.audioChannels().isEmpty())
                return;
            platform::Dispatch::main()->async([powerHander, data, level] {
                if (const auto h = powerHander->copy())
                    h(data, level);
            });
        });
    if (m_session->canAddOutput(m_previewOutput))
        m_session->addOutput(m_previewOutput);
}

float ScreenRecorder::levelForChannelPowers(const QList<float>& averagePowers)
{
    double sum = 0;
    int counted = 0;
    for (float power : averagePowers) {
        if (!std::isfinite(power))
            continue;
        sum += power + 100.0;
        ++counted;
    }
    if (!std::isfinite(sum))
        sum = 0;
    return float(sum / (counted > 0 ? 2.0 * counted : 2.0));
}

// Display and area capture ------------------------------------------------------

bool ScreenRecorder::startSessionWithDisplayID(platform::DisplayID displayID, const Device& audio,
                                               const QRectF& cropRect, bool captureMouseClick,
                                               SessionHander complention)
{
    return startSessionWithDisplayID(displayID, audio ? QList<Device>{audio} : QList<Device>{}, cropRect,
                                     captureMouseClick, std::move(complention));
}

bool ScreenRecorder::startSessionWithDisplayID(platform::DisplayID displayID, const QList<Device>& audios,
                                               const QRectF& cropRect, bool captureMouseClick,
                                               SessionHander complention)
{
    if (refuseStart(true, complention))
        return false;
    resetSession();
    if (m_fps < 2)
        setFps(30);
    beginSession(std::move(complention));
    m_session->beginConfiguration();

    if (displayID == 0)
        displayID = platform::Displays::mainDisplayID();
    m_screenInput = ScreenInput::create(displayID);
    bool screenAdded = false;
    if (m_screenInput) {
        m_screenInput->setCapturesMouseClicks(captureMouseClick);
        m_screenInput->setCapturesCursor(true);
        if (m_session->canAddInput(m_screenInput)) {
            m_session->addInput(m_screenInput);
            screenAdded = true;
        }
        // An area that takes in the whole display is the whole display,
        // recorded at its full size.
        const QRect wholeDisplay(QPoint(0, 0), m_screenInput->displayBounds().size());
        if (cropRect.isEmpty() || cropRect.toAlignedRect().contains(wholeDisplay)) {
            m_inputSize = QSizeF(wholeDisplay.size());
        } else {
            QRectF area = cropRect;
            // An exact 16:9 area is taken one point narrower (and off the
            // left edge), as recordings have always been.
            if (std::fabs(area.width() / 16.0 - area.height() / 9.0) < 0.001) {
                if (area.x() <= 0)
                    area.moveLeft(area.x() + 1);
                area.setWidth(area.width() - 1);
            }
            m_screenInput->setCropRect(area.toAlignedRect());
            m_inputSize = QSizeF(m_screenInput->captureRect().size());
        }
    }
    addAudioInputs(audios);
    m_movieOutput = std::make_shared<MovieFileOutput>();
    if (m_session->canAddOutput(m_movieOutput))
        m_session->addOutput(m_movieOutput);
    m_session->commitConfiguration();
    applyQuality();

    m_session->beginConfiguration();
    if (m_screenInput)
        m_screenInput->setMinFrameDuration(300.0 / (double(m_fps) * 300.0));
    enableAudioConnection(m_movieOutput->connectionWithMediaType(MediaType::Audio));
    m_session->commitConfiguration();

    if (!m_session->isRunning())
        m_session->startRunning();
    if (!m_session->isRunning())
        qCWarning(lcCapture) << "启动失败";
    if (m_sessionHander)
        m_sessionHander(screenAdded && m_session->isRunning());
    return true;
}

// Recording control -------------------------------------------------------------

void ScreenRecorder::startRecordScreenWithComplention(Complention complention)
{
    if (!isRunning()) {
        // Answer, so that a caller never waits for a recording that cannot start.
        std::weak_ptr<bool> alive = aliveToken();
        platform::Dispatch::main()->async([alive, complention] {
            if (!alive.expired() && complention)
                complention({}, {}, recorderError(QStringLiteral("The capture session is not running")));
        });
        return;
    }
    m_hander = std::move(complention);
    const QString baseName = QStringLiteral("%1-%2")
                                 .arg(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper())
                                 .arg(QDateTime::currentSecsSinceEpoch());
    const QString extention = m_videoPathExtention.isEmpty() ? QStringLiteral("mp4") : m_videoPathExtention;
    const QString videoPath = QDir(m_defaultSavePath).filePath(baseName + QLatin1Char('.') + extention);
    QDir().mkpath(QFileInfo(videoPath).absolutePath());
    std::weak_ptr<bool> alive = aliveToken();
    m_registration = AutoAudioCenter::registerRecording([this, alive] {
        if (!alive.expired())
            finishRecordingNow();
    });

    if (m_movieOutput) {
        m_completionDelivered = false;
        m_interruption.reset();
        leaveMarker({videoPath, QString()});
        m_movieOutput->setMovieFragmentInterval(kMovieFragmentInterval);
        m_movieOutput->startRecording(
            videoPath, [this, alive](const QString& path, const std::optional<platform::Error>& error) {
                platform::Dispatch::main()->async([this, alive, path, error] {
                    if (alive.expired())
                        return;
                    deliverCompletion(QUrl::fromLocalFile(path), QUrl(), error ? error : m_interruption);
                    m_isRecording = false;
                    m_isPaused = false;
                });
            });
        m_isRecording = true;
        m_isPaused = false;
        return;
    }
    if (!m_audioOutput && !m_windowRecorder.hasTarget()) {
        m_registration.reset(); // nothing records
        return;
    }
    const QString audioPath = QDir(m_defaultSavePath).filePath(baseName + QStringLiteral(".m4a"));
    m_completionDelivered = false;
    leaveMarker({videoPath, m_audioOutput ? audioPath : QString()});
    // Window recordings below 2 frames per second take the display default.
    if (m_fps < 2)
        m_fps = 30;
    setFps(m_fps);
    const WindowRecorder::Settings settings{double(m_fps), m_quality, unsigned(m_compressLevel),
                                            m_needBestResolution, kMovieFragmentInterval};
    const auto completion = [this](const QUrl& video, const QUrl& audio,
                                   const std::optional<platform::Error>& error) {
        deliverCompletion(video, audio, error);
    };
    // A movie that cannot be written on ends the whole recording.
    const RecordingQuality::WindowBox box = m_windowRecorder.start(videoPath, settings, m_audioOutput != nullptr,
                                                                   completion, [this] { stopRecording(); });
    m_needBestResolution = box.keepBestResolution;
    m_isRecording = true;
    m_isPaused = false;
    if (m_audioOutput) {
        m_audioOutput->setMovieFragmentInterval(kMovieFragmentInterval);
        m_audioOutput->startRecording(
            audioPath,
            [this, alive](const QString& path, const std::optional<platform::Error>& error) {
                platform::Dispatch::main()->async([this, alive, path, error] {
                    if (!alive.expired())
                        soundFileFinished(QUrl::fromLocalFile(path), error);
                });
            },
            ContainerType::M4A);
    }
}

void ScreenRecorder::soundFileFinished(const QUrl& url, const std::optional<platform::Error>& error)
{
    if (!m_windowRecorder.didStopVideo()) {
        // The sound ended by itself: the picture is finished with it.
        m_isRecording = false;
        m_isPaused = false;
    }
    m_windowRecorder.soundFileFinished(url, error);
}

void ScreenRecorder::pauseRecording()
{
    if (!m_isRecording || m_isPaused)
        return;
    if (m_movieOutput) {
        m_movieOutput->pauseRecording();
    } else if (m_audioOutput) {
        m_audioOutput->pauseRecording();
    } else if (!m_windowRecorder.hasEncoder()) {
        return;
    }
    m_isPaused = true;
    m_windowRecorder.pause();
}

void ScreenRecorder::resumeRecording()
{
    if (!m_isRecording || !m_isPaused)
        return;
    if (m_movieOutput) {
        m_movieOutput->resumeRecording();
        m_isPaused = false;
        return;
    }
    if (m_audioOutput)
        m_audioOutput->resumeRecording();
    else if (!m_windowRecorder.hasEncoder())
        return;
    m_windowRecorder.resume();
    m_isPaused = false;
}

void ScreenRecorder::stopRecording()
{
    if (m_movieOutput) {
        std::weak_ptr<bool> alive = aliveToken();
        MovieFileOutputPtr output = m_movieOutput;
        platform::Dispatch::main()->after(1.0, [alive, output] {
            if (!alive.expired())
                output->stopRecording();
        });
        m_isRecording = false;
        m_isPaused = false;
        return;
    }
    if (m_audioOutput) {
        m_windowRecorder.stop();
        m_audioOutput->stopRecording();
    } else if (m_windowRecorder.isRecording()) {
        m_windowRecorder.stop();
    } else {
        return;
    }
    m_isRecording = false;
    m_isPaused = false;
}

void ScreenRecorder::finishRecordingNow()
{
    // The routing centre takes its devices away when this returns (the
    // program may be quitting), so the files are finished on this thread:
    // stopping the session finishes and indexes what its outputs write. The
    // completion still follows from the main queue.
    if (m_movieOutput) {
        m_isRecording = false;
        m_isPaused = false;
        if (m_session)
            m_session->stopRunning();
        return;
    }
    if (m_isRecording)
        stopRecording();
    m_windowRecorder.waitUntilWritten();
    if (m_session)
        m_session->stopRunning();
}

void ScreenRecorder::leaveMarker(const RecordingMarker::Files& files)
{
    platform::Error error;
    m_marker = RecordingMarker::write(files, &error);
    if (!m_marker)
        qCWarning(lcCapture) << "recording" << files.movie
                             << "without a marker; a crash would leave it unrecovered:" << error.message();
}

void ScreenRecorder::deliverCompletion(const QUrl& video, const QUrl& audio,
                                       const std::optional<platform::Error>& error)
{
    if (m_completionDelivered)
        return;
    m_completionDelivered = true;
    m_registration.reset();
    // The files are handed on: nothing is left to recover.
    if (m_marker) {
        m_marker->remove();
        m_marker.reset();
    }
    if (m_hander)
        m_hander(video, audio, error);
}

// Quality -------------------------------------------------------------------------

void ScreenRecorder::setQuality(int quality)
{
    m_quality = quality;
    applyQuality();
}

void ScreenRecorder::setCompressLevel(int level)
{
    m_compressLevel = level;
    if (isRunning() && !m_isRecording)
        setQuality(m_quality);
}

void ScreenRecorder::setFps(quint64 fps)
{
    m_fps = fps;
    setQuality(m_quality);
}

QString ScreenRecorder::sessionPreset() const
{
    return m_session ? m_session->sessionPreset() : QString();
}

VideoSettings ScreenRecorder::movieVideoSettings() const
{
    return m_movieOutput ? m_movieOutput->videoSettings() : VideoSettings{};
}

void ScreenRecorder::applyQuality()
{
    if (!m_session)
        return;
    const CaptureSessionPtr session = m_session;
    RecordingQuality::Target target = RecordingQuality::target(
        m_quality, m_inputSize.toSize(), videoSize(),
        [session](const QString& preset) { return session->canSetSessionPreset(preset); });
    const Device device = m_videoInput ? m_videoInput->device() : nullptr;
    if (!m_movieOutput) {
        if (!useHignQuality() && device && device->transportType() == TransportType::USB)
            m_session->setSessionPreset(kSessionPreset640x480);
        return;
    }
    m_session->beginConfiguration();
    const CaptureConnectionPtr video = m_movieOutput->connectionWithMediaType(MediaType::Video);
    if (video && m_fps > 0)
        video->setVideoMinFrameDuration(1.0 / double(m_fps));
    const QSize source = m_screenInput ? m_inputSize.toSize() : videoSize();
    target.box = RecordingQuality::orientedBox(target.box, source);
    const bool builtIn = !device || device->transportType() == TransportType::BuiltIn;
    if (useHignQuality() || !device || builtIn) {
        m_session->setSessionPreset(target.preset);
    } else {
        m_session->setSessionPreset(kSessionPreset640x480);
        target.box = QSize(640, 480);
    }
    VideoSettings settings;
    if (!(device && device->hasMediaType(MediaType::Muxed))) {
        settings.averageBitRate =
            RecordingQuality::averageBitRate(target.box, m_compressLevel, target.sourceSize);
        settings.maxKeyFrameInterval = RecordingQuality::maxKeyFrameInterval(m_compressLevel);
        // A camera keeps its own picture within the quality's box, so that
        // "720P" makes a 720p file of a 1080p camera and a small camera is
        // not blown up.
        settings.size = m_screenInput ? target.box : RecordingQuality::cameraSize(target.box, source);
    }
    settings.expectedFrameRate = m_fps > 0 ? double(m_fps) : 30;
    m_movieOutput->setVideoSettings(settings);
    if (const CaptureConnectionPtr audio = m_movieOutput->connectionWithMediaType(MediaType::Audio)) {
        AudioSettings sound = m_movieOutput->audioSettings();
        sound.channels = audio->audioChannels().size() < 2 ? 1 : 2;
        m_movieOutput->setAudioSettings(sound);
    }
    m_session->commitConfiguration();
}

QSize ScreenRecorder::videoSize() const
{
    if (!m_videoInput)
        return QSize();
    const QSize delivered = m_videoInput->deliveredPictureSize();
    if (!delivered.isEmpty())
        return delivered;
    const QSize declared = m_videoInput->device()->activeFormat().dimensions;
    if (!declared.isEmpty())
        return declared;
    return m_previewLayer ? m_previewLayer->frameSize() : QSize();
}

bool ScreenRecorder::updateQuality()
{
    if (!m_videoInput)
        return false;
    const Device device = m_videoInput->device();
    const QList<CaptureDeviceFormat> formats = device->formats();
    if (formats.isEmpty())
        return false;
    int best = 0;
    for (int i = 1; i < formats.size(); ++i) {
        if (formats.at(i).minFrameRate > formats.at(best).minFrameRate)
            best = i;
    }
    device->setActiveFormatIndex(best);
    setQuality(m_quality);
    return true;
}

QRectF ScreenRecorder::renderRect() const
{
    return m_windowRecorder.renderRect();
}

void ScreenRecorder::setRenderRect(const QRectF& rect)
{
    m_windowRecorder.setRenderRect(rect);
}

// Window and view capture ---------------------------------------------------------

bool ScreenRecorder::startSessionWithWindow(std::optional<platform::WindowNumber> window, const Device& audio,
                                            PauseHander pauseHander, SessionHander complention)
{
    return startSessionWithWindow(window, audio ? QList<Device>{audio} : QList<Device>{},
                                  std::move(pauseHander), std::move(complention));
}

bool ScreenRecorder::startSessionWithWindow(std::optional<platform::WindowNumber> window,
                                            const QList<Device>& audios, PauseHander pauseHander,
                                            SessionHander complention)
{
    if (refuseStart(window.has_value(), complention))
        return false;
    beginSession(std::move(complention));
    m_windowRecorder.setWindow(*window, std::move(pauseHander));
    return startWindowOrViewSession(audios);
}

bool ScreenRecorder::startSessionWithView(QWidget* view, const Device& audio, SessionHander complention)
{
    return startSessionWithView(view, audio ? QList<Device>{audio} : QList<Device>{}, std::move(complention));
}

bool ScreenRecorder::startSessionWithView(QWidget* view, const QList<Device>& audios,
                                          SessionHander complention)
{
    if (refuseStart(view != nullptr, complention))
        return false;
    beginSession(std::move(complention));
    m_windowRecorder.setView(view);
    return startWindowOrViewSession(audios);
}

bool ScreenRecorder::startWindowOrViewSession(const QList<Device>& audios)
{
    m_session->beginConfiguration();
    addAudioInputs(audios);
    if (!m_audioInputs.isEmpty() && !m_audioOutput) {
        m_audioOutput = std::make_shared<MovieFileOutput>(MovieFileOutput::Kind::Audio);
        if (m_session->canAddOutput(m_audioOutput))
            m_session->addOutput(m_audioOutput);
    }
    if (m_audioOutput) {
        AudioSettings sound;
        sound.channels = numberOfChannels();
        sound.sampleRate = 44100;
        m_audioOutput->setAudioSettings(sound);
        enableAudioConnection(m_audioOutput->connectionWithMediaType(MediaType::Audio));
    }
    makeLevelTap();
    m_session->commitConfiguration();
    if (!m_session->isRunning())
        m_session->startRunning();
    if (m_sessionHander)
        m_sessionHander(true);
    return true;
}

// Device capture and camera preview ------------------------------------------------

bool ScreenRecorder::startSessionWithDevice(const Device& device, const Device& audio,
                                            SessionHander complention)
{
    return startSessionWithDevice(device, audio ? QList<Device>{audio} : QList<Device>{},
                                  std::move(complention));
}

bool ScreenRecorder::startSessionWithDevice(const Device& device, const QList<Device>& audios,
                                            SessionHander complention)
{
    if (refuseStart(device != nullptr, complention))
        return false;
    resetSession();
    if (m_fps < 2)
        m_fps = 30;
    beginSession(std::move(complention));
    m_session->beginConfiguration();
    bool started = false;
    m_audioInputs.clear();
    m_aggregateUses.clear();
    for (const Device& requested : audios) {
        CaptureDevices::DeviceToRecord resolved = CaptureDevices::deviceToRecord(requested);
        if (resolved.device && resolved.device->hasMediaType(MediaType::Audio))
            started = addAudioInput(std::move(resolved));
    }
    if (device->hasMediaType(MediaType::Video) || device->hasMediaType(MediaType::Muxed)) {
        // A camera opens in the format that suits the quality and frame rate
        // asked for now; its window fits itself to that format's picture.
        const int format = RecordingQuality::cameraFormatIndex(
            device->formats(), RecordingQuality::target(m_quality, {}, {}).box, double(m_fps));
        if (format >= 0)
            device->setActiveFormatIndex(format);
        m_videoInput = DeviceInput::create(device);
        started = m_videoInput && m_session->canAddInput(m_videoInput);
        if (started)
            m_session->addInput(m_videoInput);
    }
    m_movieOutput = std::make_shared<MovieFileOutput>();
    if (m_session->canAddOutput(m_movieOutput))
        m_session->addOutput(m_movieOutput);
    // A muxed device's sound plays on the computer while it shows.
    if (device->hasMediaType(MediaType::Muxed)) {
        m_soundPreview = std::make_shared<AudioPreviewOutput>();
        if (m_session->canAddOutput(m_soundPreview))
            m_session->addOutput(m_soundPreview);
    }
    makeLevelTap();
    m_session->commitConfiguration();
    applyQuality();
    m_session->beginConfiguration();
    if (auto video = m_movieOutput->connectionWithMediaType(MediaType::Video))
        video->setEnabled(true);
    enableAudioConnection(m_movieOutput->connectionWithMediaType(MediaType::Audio));
    if (m_soundPreview)
        enableAudioConnection(m_soundPreview->connectionWithMediaType(MediaType::Audio));
    m_session->commitConfiguration();
    watchDeviceLoss();

    // The session has the device's picture once the device opened: a camera
    // that cannot be opened answers false.
    if (!device->isConnected()) {
        waitForDevice(device, [this, started]() -> std::optional<bool> {
            if (!m_session)
                return std::nullopt;
            if (!m_session->isRunning())
                m_session->startRunning();
            return started && m_session->isInputOpen(m_videoInput);
        });
        return true;
    }
    if (!m_session->isRunning())
        m_session->startRunning();
    if (m_sessionHander)
        m_sessionHander(started && m_session->isInputOpen(m_videoInput));
    return true;
}

// The session reports a device that went away (or failed) from its reader
// thread; the recording under way then ends at once with that error, as
// the file output of a lost device does.
void ScreenRecorder::watchDeviceLoss()
{
    std::weak_ptr<bool> alive = aliveToken();
    std::weak_ptr<CaptureSession> session = m_session;
    m_session->setRuntimeErrorHandler([this, alive, session](const platform::Error& error) {
        platform::Dispatch::main()->async([this, alive, session, error] {
            if (!alive.expired() && session.lock() == m_session && m_session)
                deviceLost(error);
        });
    });
}

void ScreenRecorder::deviceLost(const platform::Error& error)
{
    qCWarning(lcCapture) << "device capture:" << error.message();
    if (m_completionDelivered || !m_movieOutput || !m_movieOutput->isRecording())
        return;
    m_interruption = error;
    m_isRecording = false;
    m_isPaused = false;
    m_movieOutput->stopRecording();
}

// A device that is not connected yet is waited for, as long as the wait is
// not replaced or torn down with the session: once it connects, `start` runs
// on the main queue and the session callback hears what it answers.
void ScreenRecorder::waitForDevice(const Device& device, ConnectedStart start)
{
    std::weak_ptr<bool> alive = aliveToken();
    const QString awaited = device->uniqueID();
    m_connectObserver = std::make_shared<platform::ObserverToken>(
        platform::NotificationCenter::defaultCenter().addObserverForName(
            kCaptureDeviceWasConnectedNotification, nullptr,
            [this, alive, awaited, start](const platform::Notification& note) {
                if (note.userInfo.value(kCaptureDeviceUniqueIDKey).toString() != awaited)
                    return;
                platform::Dispatch::main()->async([this, alive, start] {
                    if (alive.expired() || !m_connectObserver)
                        return;
                    const std::optional<bool> started = start();
                    if (!started)
                        return;
                    if (m_sessionHander)
                        m_sessionHander(*started);
                    m_connectObserver.reset();
                });
            }));
}

CapturePreviewLayer* ScreenRecorder::previewLayer()
{
    if (!m_previewLayer) {
        m_previewLayer = std::make_unique<CapturePreviewLayer>();
        m_previewLayer->setSession(m_session);
    }
    return m_previewLayer.get();
}

void ScreenRecorder::startCameraPreviewWithDevice(const Device& device)
{
    if (m_cameraPreview.isRunning() && m_cameraPreview.device() == device)
        return;
    m_cameraPreview.start(device, m_videoMirrored);
    if (!device || device->isConnected()) {
        m_cameraPreview.startRunning();
        return;
    }
    waitForDevice(device, [this]() -> std::optional<bool> {
        if (!m_cameraPreview.isRunning())
            return std::nullopt;
        m_cameraPreview.startRunning();
        return m_cameraPreview.hasCameraInput();
    });
}

bool ScreenRecorder::supportsVideoMirroring() const
{
    const CaptureConnectionPtr video = m_movieOutput
                                           ? m_movieOutput->connectionWithMediaType(MediaType::Video)
                                           : m_cameraPreview.videoConnection();
    return video && video->isVideoMirroringSupported();
}

void ScreenRecorder::setVideoMirrored(bool mirrored)
{
    m_videoMirrored = mirrored;
    m_cameraPreview.setVideoMirrored(mirrored);
    if (m_movieOutput) {
        if (auto video = m_movieOutput->connectionWithMediaType(MediaType::Video))
            video->setVideoMirrored(mirrored);
    }
}

// Sound channels and level ----------------------------------------------------------

CaptureConnectionPtr ScreenRecorder::connection() const
{
    if (m_movieOutput)
        return m_movieOutput->connectionWithMediaType(MediaType::Audio);
    return m_audioOutput ? m_audioOutput->connectionWithMediaType(MediaType::Audio) : nullptr;
}

CaptureConnectionPtr ScreenRecorder::connectionWithMediaType(MediaType type) const
{
    if (type == MediaType::Video || m_movieOutput)
        return m_movieOutput ? m_movieOutput->connectionWithMediaType(type) : nullptr;
    return m_audioOutput ? m_audioOutput->connectionWithMediaType(type) : nullptr;
}

unsigned ScreenRecorder::audioChannelCount() const
{
    const CaptureConnectionPtr c = connection();
    return c ? unsigned(c->audioChannels().size()) : 0;
}

AudioChannelPtr ScreenRecorder::audioChannelForChannel(unsigned index) const
{
    const CaptureConnectionPtr c = connection();
    return c && index < unsigned(c->audioChannels().size()) ? c->audioChannels().at(index) : nullptr;
}

float ScreenRecorder::peakPowerForChannel(unsigned index) const
{
    const AudioChannelPtr channel = audioChannelForChannel(index);
    return channel ? channel->peakHoldLevel() : 0.0f;
}

float ScreenRecorder::averagePowerForChannel(unsigned index) const
{
    const AudioChannelPtr channel = audioChannelForChannel(index);
    return channel ? channel->averagePowerLevel() : 0.0f;
}

float ScreenRecorder::volumeForChannel(unsigned index) const
{
    const AudioChannelPtr channel = audioChannelForChannel(index);
    return channel ? channel->volume() : 0.0f;
}

bool ScreenRecorder::enabledForChannel(unsigned index) const
{
    const AudioChannelPtr channel = audioChannelForChannel(index);
    return channel && channel->isEnabled();
}

void ScreenRecorder::setVolume(float volume, unsigned channel)
{
    changeChannels(channel, {volume, std::nullopt});
}

void ScreenRecorder::setEnabled(bool enabled, unsigned channel)
{
    changeChannels(channel, {std::nullopt, enabled});
}

void ScreenRecorder::setAudioVolume(float volume)
{
    changeChannels(std::nullopt, {volume, std::nullopt});
}

void ScreenRecorder::setAudioEnabled(bool enabled)
{
    changeChannels(std::nullopt, {std::nullopt, enabled});
}

// The recording's channel and the level tap's channel of the same index
// change together; only the recording's volume is kept within 0 to 1.
void ScreenRecorder::changeChannels(std::optional<unsigned> index, const ChannelChange& change)
{
    const auto apply = [&](const CaptureConnectionPtr& connection, bool recording) {
        if (!connection)
            return;
        const QList<AudioChannelPtr>& channels = connection->audioChannels();
        for (unsigned i = 0; i < unsigned(channels.size()); ++i) {
            if (index && *index != i)
                continue;
            if (change.volume)
                channels.at(i)->setVolume(recording ? std::clamp(*change.volume, 0.0f, 1.0f)
                                                    : *change.volume);
            if (change.enabled)
                channels.at(i)->setEnabled(*change.enabled);
        }
    };
    apply(connection(), true);
    apply(m_previewOutput ? m_previewOutput->connectionWithMediaType(MediaType::Audio) : nullptr, false);
}

int ScreenRecorder::numberOfChannels() const
{
    if (m_audioInputs.isEmpty())
        return 2;
    const int channels = m_audioInputs.first()->device()->activeFormat().channelsPerFrame;
    if (channels <= 0)
        return 2;
    return channels >= 2 ? 2 : 1;
}

float ScreenRecorder::averagePower() const
{
    return m_averagePower->load();
}

void ScreenRecorder::setPowerHander(PowerHander hander)
{
    m_powerHander->with([&](PowerHander& h) { h = std::move(hander); });
}

} // namespace app
