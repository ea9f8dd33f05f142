#include "app/capture/ScreenRecorder.h"

#include "app/audio/AudioDeviceCodes.h"
#include "app/audio/AudioRoutingDevices.h"
#include "app/capture/AVEncoder.h"
#include "app/capture/CaptureLog.h"
#include "app/capture/RecordingQuality.h"
#include "platform/display/WindowImage.h"
#include "platform/display/WindowList.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserFolders.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include <atomic>
#include <cmath>

namespace app {

using namespace platform::media;

namespace {

std::atomic<bool> g_autoPauseMark = false;

double nowSeconds()
{
    return QDateTime::currentMSecsSinceEpoch() / 1000.0;
}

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

// Window-capture state shared by the main thread and the frame queue.
struct ScreenRecorder::WindowCapture
{
    WindowFrameClock clock;
    bool paused = false;
    bool isProcessing = false;
    bool didStopVideo = false;
    bool hasPauseHander = false;
    std::optional<platform::WindowNumber> window;
    platform::WindowNumber viewWindow = 0;
    bool needBestResolution = false;
    QRectF renderRect;
    AVEncoderPtr encoder;
};

ScreenRecorder::ScreenRecorder()
    : m_session(CaptureSession::create()),
      m_videoQueue(platform::Dispatch::createSerial(QStringLiteral("com.vidlark.screen.generalImage"))),
      m_window(std::make_shared<platform::Guarded<WindowCapture>>()),
      m_cpBuffer(std::make_shared<platform::Guarded<PixelBufferPtr>>()),
      m_powerHander(std::make_shared<platform::Guarded<PowerHander>>()),
      m_averagePower(std::make_shared<std::atomic<float>>(0.0f))
{
    setQuality(1);
}

ScreenRecorder::~ScreenRecorder()
{
    m_alive.reset();
    if (m_timer) {
        m_timer->stop();
        delete m_timer;
        m_timer = nullptr;
    }
    // No frame step may run once the recorder is gone.
    m_videoQueue->sync([] {});
    resetSession();
    stopCameraPreview();
    m_window->with([](WindowCapture& w) {
        if (w.encoder)
            w.encoder->setFinishedHander(nullptr);
        w.encoder.reset();
    });
}

// Class level ---------------------------------------------------------------

void ScreenRecorder::initialize() {}

ScreenRecorder& ScreenRecorder::recorder()
{
    static ScreenRecorder shared;
    return shared;
}

QList<ScreenRecorder::Device> ScreenRecorder::devices()
{
    return CaptureDeviceRegistry::devices();
}

QList<ScreenRecorder::Device> ScreenRecorder::devicesWithMediaType(MediaType type)
{
    return CaptureDeviceRegistry::devicesWithMediaType(type);
}

ScreenRecorder::Device ScreenRecorder::defaultDeviceWithMediaType(MediaType type)
{
    return CaptureDeviceRegistry::defaultDeviceWithMediaType(type);
}

QList<ScreenRecorder::Device> ScreenRecorder::audioDevices()
{
    QList<Device> result;
    for (const AudioCaptureDevice& device : AudioCaptureDevice::devices())
        result.append(captureDeviceForAudio(device));
    for (const Device& device :
         devicesWithMediaType(MediaType::Audio) + devicesWithMediaType(MediaType::Muxed)) {
        // Sound-server sources are listed above, by the routing centre's names.
        if (device->source().inputFormat != QLatin1String("pulse"))
            result.append(device);
    }
    return result;
}

ScreenRecorder::Device ScreenRecorder::captureDeviceForAudio(const AudioCaptureDevice& device)
{
    CaptureDevice::Description description;
    description.uniqueID = device.uniqueID;
    description.localizedName = device.localizedName;
    description.mediaTypes = {MediaType::Audio};
    description.transportType =
        AudioRoutingDevices::isRoutingDeviceUID(device.uniqueID)  ? TransportType::Virtual
        : device.transportType == AudioDeviceCodes::kTransportUSB ? TransportType::USB
                                                                  : TransportType::BuiltIn;
    description.source = {QStringLiteral("pulse"), device.sourceName, {}};
    return std::make_shared<CaptureDevice>(description);
}

QList<ScreenRecorder::Device> ScreenRecorder::videoDevices()
{
    return devicesWithMediaType(MediaType::Video) + devicesWithMediaType(MediaType::Muxed);
}

ScreenRecorder::Device ScreenRecorder::defaultAudioDevice()
{
    if (const auto device = AudioCaptureDevice::defaultDevice())
        return captureDeviceForAudio(*device);
    return defaultDeviceWithMediaType(MediaType::Audio);
}

ScreenRecorder::Device ScreenRecorder::defaultVideoDevice()
{
    return defaultDeviceWithMediaType(MediaType::Video);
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

QImage ScreenRecorder::processImageWithWindowNumber(platform::WindowNumber window, const QRect& frame, bool)
{
    return platform::WindowImage::capture(window, frame);
}

QImage ScreenRecorder::processImageForView(const QWidget* view, bool)
{
    if (!view || !view->window() || !view->isVisible())
        return {};
    const QRect rect(view->mapToGlobal(QPoint(0, 0)), view->size());
    return platform::WindowImage::capture(platform::WindowNumber(view->window()->winId()), rect);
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
    const auto [index, fps] = m_window->with(
        [](const WindowCapture& w) { return std::make_pair(w.clock.frameIndex(), w.clock.fps()); });
    return float(double(std::max<qint64>(index, 0)) / (fps > 0 ? fps : 1));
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
    m_movieOutput.reset();
    m_audioOutput.reset();
    if (m_previewOutput)
        m_previewOutput->setSampleHandler(nullptr);
    m_previewOutput.reset();
    m_recordView = nullptr;
    m_recodeNumber.reset();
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

bool ScreenRecorder::refuseStart(const SessionHander& complention)
{
    if (!m_isRecording)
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

// The routing centre's own devices are looked up when the session starts:
// the aggregate device is rebuilt when a reset took it away, and whatever
// source the centre has for the UID now is the one recorded.
ScreenRecorder::Device ScreenRecorder::deviceToRecord(const Device& device)
{
    if (!device || !AudioRoutingDevices::isRoutingDeviceUID(device->uniqueID()))
        return device;
    if (device->uniqueID() == AudioRoutingDevices::kAggregateUID) {
        AutoAudioCenter::defaultCenter().aggregateDevice();
        const auto aggregate = AudioCaptureDevice::aggDevice();
        return aggregate ? captureDeviceForAudio(*aggregate) : nullptr;
    }
    const auto routed = AudioCaptureDevice::deviceWithUniqueID(device->uniqueID());
    return routed ? captureDeviceForAudio(*routed) : nullptr;
}

void ScreenRecorder::addAudioInputs(const QList<Device>& audios)
{
    m_audioInputs.clear();
    for (const Device& requested : audios) {
        const Device device = deviceToRecord(requested);
        if (!device || !(device->hasMediaType(MediaType::Audio) || device->hasMediaType(MediaType::Muxed)))
            continue;
        auto input = DeviceInput::create(device);
        if (!input || !m_session->canAddInput(input))
            continue;
        m_session->addInput(input);
        m_audioInputs.append(input);
    }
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
    std::weak_ptr<bool> alive = aliveToken();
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
    if (refuseStart(complention))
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
        if (cropRect.isEmpty()) {
            m_inputSize = QSizeF(m_screenInput->displayBounds().size());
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
        m_movieOutput->startRecording(
            videoPath, [this, alive](const QString& path, const std::optional<platform::Error>& error) {
                platform::Dispatch::main()->async([this, alive, path, error] {
                    if (alive.expired())
                        return;
                    deliverCompletion(QUrl::fromLocalFile(path), QUrl(), error);
                    m_isRecording = false;
                    m_isPaused = false;
                });
            });
        m_isRecording = true;
        m_isPaused = false;
        return;
    }
    if (!m_audioOutput && !m_recordView && !m_recodeNumber) {
        m_registration.reset(); // nothing records
        return;
    }
    const QString audioPath = QDir(m_defaultSavePath).filePath(baseName + QStringLiteral(".m4a"));
    m_cacheVideoPath.clear();
    m_cacheAudioURL.clear();
    m_recordingError.reset();
    m_videoFinished = false;
    m_completionDelivered = false;
    prepareRecordingForPath(videoPath);
    m_didInit = true;
    recordScreen();
    m_isRecording = true;
    m_isPaused = false;
    m_window->with([](WindowCapture& w) { w.paused = false; });
    if (m_audioOutput) {
        m_audioOutput->startRecording(
            audioPath,
            [this, alive](const QString& path, const std::optional<platform::Error>& error) {
                platform::Dispatch::main()->async([this, alive, path, error] {
                    if (!alive.expired())
                        finishedRecordWindowWithAudioURL(QUrl::fromLocalFile(path), error);
                });
            },
            ContainerType::M4A);
    }
}

void ScreenRecorder::pauseRecording()
{
    if (!m_isRecording || m_isPaused)
        return;
    const bool encoderOnly = m_window->with([](const WindowCapture& w) { return w.encoder != nullptr; });
    if (m_movieOutput) {
        m_movieOutput->pauseRecording();
    } else if (m_audioOutput) {
        m_audioOutput->pauseRecording();
    } else if (!encoderOnly) {
        return;
    }
    m_isPaused = true;
    m_window->with([](WindowCapture& w) { w.paused = true; });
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
    const bool hasEncoder = m_window->with([](const WindowCapture& w) { return w.encoder != nullptr; });
    if (m_audioOutput)
        m_audioOutput->resumeRecording();
    else if (!hasEncoder)
        return;
    const double now = nowSeconds();
    m_window->with([now](WindowCapture& w) {
        w.clock.restart(now);
        w.paused = false;
    });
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
    const bool hasEncoder = m_window->with([](const WindowCapture& w) { return w.encoder != nullptr; });
    if (m_audioOutput) {
        m_window->with([](WindowCapture& w) { w.didStopVideo = true; });
        m_audioOutput->stopRecording();
        finishedRecordWithURL(QUrl());
    } else if (hasEncoder || m_didInit) {
        finishedRecordWithURL(QUrl());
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
    const AVEncoderPtr encoder = m_finishingEncoder.lock();
    m_videoQueue->sync([] {}); // the encoder has been told to finish
    if (encoder)
        encoder->waitUntilWritten();
    if (m_session)
        m_session->stopRunning();
}

void ScreenRecorder::deliverCompletion(const QUrl& video, const QUrl& audio,
                                       const std::optional<platform::Error>& error)
{
    if (m_completionDelivered)
        return;
    m_completionDelivered = true;
    m_registration.reset();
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
        // External devices keep their own dimensions.
        if (m_screenInput || builtIn)
            settings.size = target.box;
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
    return m_window->with([](const WindowCapture& w) { return w.renderRect; });
}

void ScreenRecorder::setRenderRect(const QRectF& rect)
{
    m_window->with([&](WindowCapture& w) { w.renderRect = rect; });
}

// Window and view capture ---------------------------------------------------------

bool ScreenRecorder::startSessionWithWindow(std::optional<platform::WindowNumber> window, const Device& audio,
                                            bool discardStatusBar, PauseHander pauseHander,
                                            SessionHander complention)
{
    return startSessionWithWindow(window, audio ? QList<Device>{audio} : QList<Device>{}, discardStatusBar,
                                  std::move(pauseHander), std::move(complention));
}

bool ScreenRecorder::startSessionWithWindow(std::optional<platform::WindowNumber> window,
                                            const QList<Device>& audios, bool discardStatusBar,
                                            PauseHander pauseHander, SessionHander complention)
{
    if (m_isRecording || !window) {
        if (complention)
            complention(false);
        return false;
    }
    beginSession(std::move(complention));
    m_recodeNumber = window;
    m_discardStatusBar = discardStatusBar;
    m_pauseHander = std::move(pauseHander);
    const bool hasPauseHander = bool(m_pauseHander);
    m_window->with([&](WindowCapture& w) {
        w.window = window;
        w.viewWindow = 0;
        w.hasPauseHander = hasPauseHander;
    });
    return startWindowOrViewSession(nullptr, audios);
}

bool ScreenRecorder::startSessionWithView(QWidget* view, const Device& audio, SessionHander complention)
{
    return startSessionWithView(view, audio ? QList<Device>{audio} : QList<Device>{}, std::move(complention));
}

bool ScreenRecorder::startSessionWithView(QWidget* view, const QList<Device>& audios,
                                          SessionHander complention)
{
    if (m_isRecording || !view) {
        if (complention)
            complention(false);
        return false;
    }
    beginSession(std::move(complention));
    m_recordView = view;
    m_pauseHander = nullptr;
    // A view is looked for through its own window.
    const auto viewWindow = platform::WindowNumber(view->window()->winId());
    m_window->with([&](WindowCapture& w) {
        w.window.reset();
        w.viewWindow = viewWindow;
        w.hasPauseHander = false;
    });
    return startWindowOrViewSession(nullptr, audios);
}

bool ScreenRecorder::startWindowOrViewSession(SessionHander, const QList<Device>& audios)
{
    m_cacheAudioURL.clear();
    m_cacheVideoPath.clear();
    m_needAudio = false;
    m_window->with([](WindowCapture& w) { w.didStopVideo = false; });
    m_session->beginConfiguration();
    addAudioInputs(audios);
    if (!m_audioInputs.isEmpty() && !m_audioOutput) {
        m_audioOutput = std::make_shared<MovieFileOutput>(MovieFileOutput::Kind::Audio);
        if (m_session->canAddOutput(m_audioOutput))
            m_session->addOutput(m_audioOutput);
        m_needAudio = true;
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

void ScreenRecorder::prepareRecordingForPath(const QString& path)
{
    const auto window = m_window->with([](const WindowCapture& w) { return w.window; });
    const QImage first = m_recordView ? processImageForView(m_recordView, true)
                                      : processImageWithWindowNumber(window.value_or(0), QRect(), true);
    // Window recordings below 2 frames per second take the display default.
    if (m_fps < 2)
        m_fps = 30;
    setFps(m_fps);
    const RecordingQuality::WindowBox box =
        RecordingQuality::windowBox(first.size(), m_quality, m_needBestResolution);
    m_needBestResolution = box.keepBestResolution;
    QVariantMap attributes{{AVEncoder::kPixelFormatTypeKey, AVEncoder::pixelFormatTypeForImage(first)}};
    platform::Error error;
    AVEncoderPtr encoder = AVEncoder::encoderWithFilePath(path, QSizeF(box.box), float(m_fps),
                                                          unsigned(m_compressLevel), {}, attributes, &error);
    if (encoder) {
        encoder->setScaleType(1);
        encoder->setEnableBufferCache(true);
        encoder->startSession();
    } else {
        qCWarning(lcCapture) << "no frame encoder for" << path << error.message();
    }
    const double fps = double(m_fps);
    const bool best = m_needBestResolution;
    m_window->with([&](WindowCapture& w) {
        w.encoder = encoder;
        w.clock.setFps(fps);
        w.clock.reset();
        w.needBestResolution = best;
    });
}

void ScreenRecorder::recordScreen()
{
    if (m_timer)
        return;
    g_autoPauseMark = false;
    const double now = nowSeconds();
    m_window->with([now](WindowCapture& w) { w.clock.restart(now); });
    m_timer = new QTimer();
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setInterval(int(std::lround(WindowFrameClock::timerInterval(double(m_fps)) * 1000)));
    QObject::connect(m_timer, &QTimer::timeout, [this] { timerAction(); });
    m_timer->start();
}

void ScreenRecorder::timerAction()
{
    QRect viewRect;
    if (m_recordView) {
        if (!m_recordView->isVisible())
            viewRect = QRect(0, 0, 0, 0);
        else
            viewRect = QRect(m_recordView->mapToGlobal(QPoint(0, 0)), m_recordView->size());
    }
    m_videoQueue->async([this, viewRect] { processImage(viewRect); });
}

void ScreenRecorder::processImage(const QRect& viewRect)
{
    const double start = nowSeconds();
    struct Step
    {
        std::optional<platform::WindowNumber> window;
        platform::WindowNumber viewWindow = 0;
        bool skip = false;
    };
    const Step step = m_window->with([&](WindowCapture& w) {
        Step s{w.window, w.viewWindow, false};
        s.skip = !w.encoder || w.isProcessing || w.clock.isAheadOfClock(start);
        return s;
    });
    if (step.skip)
        return;
    const bool isView = step.viewWindow != 0;
    const QImage image =
        isView ? (viewRect.isEmpty() ? QImage() : platform::WindowImage::capture(step.viewWindow, viewRect))
               : processImageWithWindowNumber(step.window.value_or(0));
    const bool hidden = image.width() * image.height() < 10 || !isWindowVisable();

    std::weak_ptr<bool> alive = aliveToken();
    const platform::WindowNumber number = step.window.value_or(step.viewWindow);
    const auto [paused, hasPauseHander, didStopVideo] = m_window->with(
        [](const WindowCapture& w) { return std::make_tuple(w.paused, w.hasPauseHander, w.didStopVideo); });
    if (hasPauseHander && !didStopVideo) {
        if (hidden && !paused && !g_autoPauseMark) {
            g_autoPauseMark = true;
            platform::Dispatch::main()->async([this, alive, number] {
                if (!alive.expired() && m_pauseHander)
                    m_pauseHander(number, false);
            });
        } else if (!hidden && paused && g_autoPauseMark) {
            g_autoPauseMark = false;
            platform::Dispatch::main()->async([this, alive, number] {
                if (!alive.expired() && m_pauseHander)
                    m_pauseHander(number, true);
            });
        }
    }

    const double now = nowSeconds();
    struct Frame
    {
        AVEncoderPtr encoder;
        MediaTime time;
        QRectF renderRect;
    };
    const std::optional<Frame> frame = m_window->with([&](WindowCapture& w) -> std::optional<Frame> {
        if (w.paused || (w.clock.frameIndex() == -1 && hidden) || !w.encoder)
            return std::nullopt;
        w.isProcessing = true;
        const qint64 index = w.clock.nextFrame(now);
        const qint32 scale = qint32(std::lround(w.clock.fps() * 100));
        return Frame{w.encoder, MediaTime{index * 100, scale > 0 ? scale : 100}, w.renderRect};
    });
    if (!frame)
        return;
    const PixelBufferPtr camera = m_cpBuffer->copy();
    if (camera)
        frame->encoder->encodeFrameWithImage(image, camera, frame->renderRect, frame->time);
    else
        frame->encoder->encodeFrameWithImage(image, frame->time);
    m_window->with([](WindowCapture& w) { w.isProcessing = false; });
}

bool ScreenRecorder::isWindowVisable() const
{
    const auto [window, viewWindow] =
        m_window->with([](const WindowCapture& w) { return std::make_pair(w.window, w.viewWindow); });
    const platform::WindowNumber number = window.value_or(viewWindow);
    const auto info = platform::WindowList::window(number);
    return info && info->isOnScreen && double(info->bounds.width()) * double(info->bounds.height()) > 10;
}

bool ScreenRecorder::autoPauseMark()
{
    return g_autoPauseMark;
}

void ScreenRecorder::finishedRecordWithURL(const QUrl&)
{
    AVEncoderPtr encoder = m_window->with([](WindowCapture& w) {
        w.didStopVideo = true;
        return std::exchange(w.encoder, nullptr);
    });
    m_didInit = false;
    if (m_timer) {
        m_timer->stop();
        delete m_timer;
        m_timer = nullptr;
    }
    m_finishingEncoder = encoder;
    std::weak_ptr<bool> alive = aliveToken();
    if (!encoder) {
        // The encoder could not be made: the recording still ends, with an error.
        platform::Dispatch::main()->async([this, alive] {
            if (!alive.expired())
                finishedRecordWindowWithVideoPath(
                    QString(), recorderError(QStringLiteral("The frame encoder could not be made")));
        });
        return;
    }
    // Frame steps already queued hand in their last pictures first.
    m_videoQueue->async([this, alive, encoder] {
        encoder->finishSessionWithHander(
            [this, alive](const QString& path, const std::optional<platform::Error>& error) {
                if (!alive.expired())
                    finishedRecordWindowWithVideoPath(path, error);
            });
    });
}

void ScreenRecorder::finishedRecordWindowWithVideoPath(const QString& path,
                                                       const std::optional<platform::Error>& error)
{
    if (!path.isEmpty())
        m_cacheVideoPath = path;
    m_videoFinished = true;
    if (error && !m_recordingError)
        m_recordingError = error;
    if (m_needAudio && m_cacheAudioURL.isEmpty() && !m_recordingError)
        return; // the sound file delivers the completion
    const QUrl video = m_cacheVideoPath.isEmpty() ? QUrl() : QUrl::fromLocalFile(m_cacheVideoPath);
    deliverCompletion(video, m_cacheAudioURL, m_recordingError);
}

void ScreenRecorder::finishedRecordWindowWithAudioURL(const QUrl& url,
                                                      const std::optional<platform::Error>& error)
{
    if (error) {
        m_recordingError = error;
    } else if (!url.isEmpty()) {
        m_cacheAudioURL = url;
    }
    const bool didStopVideo = m_window->with([](const WindowCapture& w) { return w.didStopVideo; });
    if (!didStopVideo) {
        // The sound ended by itself: finish the picture, which then completes.
        finishedRecordWithURL(url);
        m_isRecording = false;
        m_isPaused = false;
        return;
    }
    if (m_videoFinished) {
        const QUrl video = m_cacheVideoPath.isEmpty() ? QUrl() : QUrl::fromLocalFile(m_cacheVideoPath);
        deliverCompletion(video, m_cacheAudioURL, m_recordingError);
    }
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
    if (m_isRecording || !device) {
        if (complention)
            complention(false);
        return false;
    }
    resetSession();
    if (m_fps < 2)
        m_fps = 30;
    beginSession(std::move(complention));
    m_session->beginConfiguration();
    bool started = false;
    m_audioInputs.clear();
    for (const Device& audio : audios) {
        if (!audio || !audio->hasMediaType(MediaType::Audio))
            continue;
        auto input = DeviceInput::create(audio);
        started = input && m_session->canAddInput(input);
        if (started) {
            m_session->addInput(input);
            m_audioInputs.append(input);
        }
    }
    if (device->hasMediaType(MediaType::Video) || device->hasMediaType(MediaType::Muxed)) {
        m_videoInput = DeviceInput::create(device);
        started = m_videoInput && m_session->canAddInput(m_videoInput);
        if (started)
            m_session->addInput(m_videoInput);
    }
    m_movieOutput = std::make_shared<MovieFileOutput>();
    if (m_session->canAddOutput(m_movieOutput))
        m_session->addOutput(m_movieOutput);
    // A muxed device's own sound plays through the session's sound tap on
    // Linux; it is recorded with the picture in any case.
    makeLevelTap();
    m_session->commitConfiguration();
    applyQuality();
    m_session->beginConfiguration();
    if (auto video = m_movieOutput->connectionWithMediaType(MediaType::Video))
        video->setEnabled(true);
    enableAudioConnection(m_movieOutput->connectionWithMediaType(MediaType::Audio));
    m_session->commitConfiguration();

    if (device->isConnected()) {
        if (!m_session->isRunning())
            m_session->startRunning();
        if (m_sessionHander)
            m_sessionHander(started);
    } else {
        std::weak_ptr<bool> alive = aliveToken();
        const QString awaited = device->uniqueID();
        m_connectObserver = std::make_shared<platform::ObserverToken>(
            platform::NotificationCenter::defaultCenter().addObserverForName(
                kCaptureDeviceWasConnectedNotification, nullptr,
                [this, alive, awaited, started](const platform::Notification& note) {
                    if (note.userInfo.value(kCaptureDeviceUniqueIDKey).toString() != awaited)
                        return;
                    platform::Dispatch::main()->async([this, alive, started] {
                        if (alive.expired() || !m_connectObserver || !m_session)
                            return;
                        if (!m_session->isRunning())
                            m_session->startRunning();
                        if (m_sessionHander)
                            m_sessionHander(started);
                        m_connectObserver.reset();
                    });
                }));
    }
    return true;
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
    if (m_cpSession && m_cpDevice == device)
        return;
    if (m_cpSession)
        stopCameraPreview();
    m_cpDevice = device;
    m_cpSession = CaptureSession::create();
    m_cpPreviewLayer = std::make_unique<CapturePreviewLayer>();
    m_cpPreviewLayer->setSession(m_cpSession);
    bool added = false;
    if (device && (device->hasMediaType(MediaType::Video) || device->hasMediaType(MediaType::Muxed))) {
        m_cpInput = DeviceInput::create(device);
        added = m_cpInput && m_cpSession->canAddInput(m_cpInput);
        if (added)
            m_cpSession->addInput(m_cpInput);
    }
    m_cpOutput = std::make_shared<VideoDataOutput>();
    auto held = m_cpBuffer;
    m_cpOutput->setSampleHandler([held](const VideoSample& sample, const CaptureConnection&) {
        held->with([&](PixelBufferPtr& buffer) { buffer = sample.buffer; });
    });
    m_cpSession->addOutput(m_cpOutput);
    m_cpSession->beginConfiguration();
    for (const QString& preset : {kSessionPreset352x288, kSessionPreset320x240, kSessionPresetLow}) {
        if (m_cpSession->canSetSessionPreset(preset)) {
            m_cpSession->setSessionPreset(preset);
            break;
        }
    }
    if (auto video = m_cpOutput->connectionWithMediaType(MediaType::Video)) {
        video->setEnabled(true);
        video->setVideoMinFrameDuration(100.0 / 2500.0);
        video->setVideoMirrored(m_videoMirrored);
    }
    m_cpSession->commitConfiguration();
    if (!device || device->isConnected()) {
        m_cpSession->startRunning();
        return;
    }
    std::weak_ptr<bool> alive = aliveToken();
    const QString awaited = device->uniqueID();
    m_connectObserver = std::make_shared<platform::ObserverToken>(
        platform::NotificationCenter::defaultCenter().addObserverForName(
            kCaptureDeviceWasConnectedNotification, nullptr,
            [this, alive, awaited, added](const platform::Notification& note) {
                if (note.userInfo.value(kCaptureDeviceUniqueIDKey).toString() != awaited)
                    return;
                platform::Dispatch::main()->async([this, alive, added] {
                    if (alive.expired() || !m_cpSession)
                        return;
                    m_cpSession->startRunning();
                    if (m_sessionHander)
                        m_sessionHander(added);
                    m_connectObserver.reset();
                });
            }));
}

void ScreenRecorder::stopCameraPreview()
{
    if (!m_cpSession)
        return;
    if (m_cpPreviewLayer)
        m_cpPreviewLayer->removeFromSuperlayer();
    m_cpSession->stopRunning();
    if (m_cpOutput)
        m_cpOutput->setSampleHandler(nullptr);
    m_cpSession.reset();
    m_cpPreviewLayer.reset();
    m_cpDevice.reset();
    m_cpOutput.reset();
    m_cpInput.reset();
    // The last camera frame goes too, so window frames stop showing it.
    m_cpBuffer->with([](PixelBufferPtr& buffer) { buffer.reset(); });
}

bool ScreenRecorder::supportsVideoMirroring() const
{
    CaptureConnectionPtr video;
    if (m_movieOutput)
        video = m_movieOutput->connectionWithMediaType(MediaType::Video);
    else if (m_cpOutput)
        video = m_cpOutput->connectionWithMediaType(MediaType::Video);
    return video && video->isVideoMirroringSupported();
}

void ScreenRecorder::setVideoMirrored(bool mirrored)
{
    m_videoMirrored = mirrored;
    if (m_cpOutput) {
        if (auto video = m_cpOutput->connectionWithMediaType(MediaType::Video))
            video->setVideoMirrored(mirrored);
    }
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
    if (const AudioChannelPtr recording = audioChannelForChannel(channel))
        recording->setVolume(std::clamp(volume, 0.0f, 1.0f));
    if (m_previewOutput) {
        if (const auto tap = m_previewOutput->connectionWithMediaType(MediaType::Audio);
            tap && channel < unsigned(tap->audioChannels().size()))
            tap->audioChannels().at(channel)->setVolume(volume);
    }
}

void ScreenRecorder::setEnabled(bool enabled, unsigned channel)
{
    if (const AudioChannelPtr recording = audioChannelForChannel(channel))
        recording->setEnabled(enabled);
    if (m_previewOutput) {
        if (const auto tap = m_previewOutput->connectionWithMediaType(MediaType::Audio);
            tap && channel < unsigned(tap->audioChannels().size()))
            tap->audioChannels().at(channel)->setEnabled(enabled);
    }
}

void ScreenRecorder::setAudioVolume(float volume)
{
    for (unsigned i = 0; i < audioChannelCount(); ++i)
        setVolume(volume, i);
    if (m_previewOutput) {
        if (const auto tap = m_previewOutput->connectionWithMediaType(MediaType::Audio)) {
            for (const AudioChannelPtr& channel : tap->audioChannels())
                channel->setVolume(volume);
        }
    }
}

void ScreenRecorder::setAudioEnabled(bool enabled)
{
    for (unsigned i = 0; i < audioChannelCount(); ++i)
        setEnabled(enabled, i);
    if (m_previewOutput) {
        if (const auto tap = m_previewOutput->connectionWithMediaType(MediaType::Audio)) {
            for (const AudioChannelPtr& channel : tap->audioChannels())
                channel->setEnabled(enabled);
        }
    }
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
