#include "platform/media/CaptureSession.h"

#include "platform/media/CaptureSource.h"
#include "platform/media/ClickOverlay.h"
#include "platform/media/MediaLog.h"
#include "platform/media/ScreenInput.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace platform::media {

struct CaptureSession::State
{
    struct Running
    {
        CaptureInputPtr input;
        std::unique_ptr<CaptureSource> source;
        std::unique_ptr<ClickOverlay> clicks;
    };

    std::chrono::steady_clock::time_point epoch = std::chrono::steady_clock::now();
    QList<CaptureInputPtr> inputs;
    Guarded<QList<CaptureOutputPtr>> outputs;
    QString preset = kSessionPresetHigh;
    std::vector<Running> running;
    std::atomic<bool> isRunning = false;
    int configurationDepth = 0;
    bool inputsChanged = false;
    Guarded<std::function<void(const Error&)>> errorHandler;

    void reportError(const Error& error)
    {
        qCWarning(lcMedia) << "capture session:" << error.message();
        const auto handler = errorHandler.copy();
        if (handler)
            handler(error);
    }

    void deliverVideo(const CaptureInputPtr& input, const VideoSample& sample)
    {
        for (const CaptureOutputPtr& output : outputs.copy()) {
            for (const CaptureConnectionPtr& connection : output->connections()) {
                if (connection->input() != input || connection->mediaType() != MediaType::Video ||
                    !connection->isEnabled())
                    continue;
                VideoSample delivered{connection->deliveredPicture(sample.buffer), sample.time};
                output->handleVideo(*connection, delivered);
            }
        }
    }

    void deliverAudio(const CaptureInputPtr& input, const AudioSample& sample)
    {
        for (const CaptureOutputPtr& output : outputs.copy()) {
            for (const CaptureConnectionPtr& connection : output->connections()) {
                if (connection->input() != input || connection->mediaType() != MediaType::Audio ||
                    !connection->isEnabled())
                    continue;
                AudioSample copy = sample;
                connection->applyAudioChannels(copy);
                output->handleAudio(*connection, copy);
            }
        }
    }
};

std::shared_ptr<CaptureSession> CaptureSession::create()
{
    return std::shared_ptr<CaptureSession>(new CaptureSession());
}

CaptureSession::CaptureSession() : d(std::make_unique<State>()) {}

CaptureSession::~CaptureSession()
{
    stopRunning();
    for (const CaptureOutputPtr& output : d->outputs.copy())
        output->detachConnections(nullptr);
}

bool CaptureSession::canAddInput(const CaptureInputPtr& input) const
{
    if (!input || d->inputs.contains(input))
        return false;
    // One display per session, as one picture stream goes to each output.
    if (std::dynamic_pointer_cast<ScreenInput>(input)) {
        for (const CaptureInputPtr& existing : d->inputs) {
            if (std::dynamic_pointer_cast<ScreenInput>(existing))
                return false;
        }
    }
    return true;
}

void CaptureSession::addInput(const CaptureInputPtr& input)
{
    if (!canAddInput(input))
        return;
    d->inputs.append(input);
    for (const CaptureOutputPtr& output : d->outputs.copy())
        connect(input, output);
    d->inputsChanged = true;
    if (d->configurationDepth == 0)
        commitConfiguration();
}

void CaptureSession::removeInput(const CaptureInputPtr& input)
{
    if (!d->inputs.removeOne(input))
        return;
    for (const CaptureOutputPtr& output : d->outputs.copy())
        output->detachConnections(input);
    d->inputsChanged = true;
    if (d->configurationDepth == 0)
        commitConfiguration();
}

QList<CaptureInputPtr> CaptureSession::inputs() const
{
    return d->inputs;
}

bool CaptureSession::canAddOutput(const CaptureOutputPtr& output) const
{
    return output && !d->outputs.copy().contains(output);
}

void CaptureSession::addOutput(const CaptureOutputPtr& output)
{
    if (!canAddOutput(output))
        return;
    for (const CaptureInputPtr& input : d->inputs)
        connect(input, output);
    output->setSessionClock([epoch = d->epoch] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - epoch).count();
    });
    d->outputs.with([&](QList<CaptureOutputPtr>& list) { list.append(output); });
    if (d->isRunning)
        output->sessionDidStart();
}

void CaptureSession::removeOutput(const CaptureOutputPtr& output)
{
    bool removed = false;
    d->outputs.with([&](QList<CaptureOutputPtr>& list) { removed = list.removeOne(output); });
    if (!removed)
        return;
    if (d->isRunning)
        output->sessionWillStop();
    output->detachConnections(nullptr);
}

QList<CaptureOutputPtr> CaptureSession::outputs() const
{
    return d->outputs.copy();
}

void CaptureSession::connect(const CaptureInputPtr& input, const CaptureOutputPtr& output)
{
    for (MediaType type : input->portMediaTypes()) {
        if (output->acceptsMediaType(type))
            output->attachConnection(std::make_shared<CaptureConnection>(type, input));
    }
}

void CaptureSession::beginConfiguration()
{
    ++d->configurationDepth;
}

void CaptureSession::commitConfiguration()
{
    if (d->configurationDepth > 0)
        --d->configurationDepth;
    if (d->configurationDepth > 0 || !d->inputsChanged)
        return;
    d->inputsChanged = false;
    if (d->isRunning) {
        closeSources();
        openSources();
        startSources();
    }
}

QString CaptureSession::sessionPreset() const
{
    return d->preset;
}

bool CaptureSession::canSetSessionPreset(const QString& preset) const
{
    static const QStringList known{kSessionPresetHigh,    kSessionPresetLow,     kSessionPreset1280x720,
                                   kSessionPreset960x540, kSessionPreset640x480, kSessionPreset352x288,
                                   kSessionPreset320x240};
    return known.contains(preset);
}

void CaptureSession::setSessionPreset(const QString& preset)
{
    if (canSetSessionPreset(preset))
        d->preset = preset;
}

void CaptureSession::startRunning()
{
    if (d->isRunning)
        return;
    openSources();
    const bool anyOpened = !d->running.empty();
    bool anyAvailable = false;
    for (const CaptureInputPtr& input : d->inputs)
        anyAvailable = anyAvailable || input->isAvailable();
    if (!anyOpened && anyAvailable)
        return;
    d->isRunning = true;
    for (const CaptureOutputPtr& output : d->outputs.copy())
        output->sessionDidStart();
    startSources();
}

void CaptureSession::startSources()
{
    for (State::Running& running : d->running) {
        CaptureInputPtr input = running.input;
        auto screen = std::dynamic_pointer_cast<ScreenInput>(input);
        ClickOverlay* clicks = running.clicks.get();
        CaptureSource::Sink sink;
        State* state = d.get();
        sink.video = [state, input, screen, clicks](VideoSample& sample) {
            if (clicks && screen)
                clicks->draw(sample.buffer, screen->captureRect());
            state->deliverVideo(input, sample);
        };
        sink.audio = [state, input](AudioSample& sample) {
            state->deliverAudio(input, sample);
        };
        sink.failed = [state](const Error& error) {
            state->reportError(error);
        };
        running.source->start(std::move(sink));
    }
}

void CaptureSession::openSources()
{
    auto clock = [epoch = d->epoch] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - epoch).count();
    };
    for (const CaptureInputPtr& input : d->inputs) {
        if (!input->isAvailable())
            continue;
        State::Running running;
        running.input = input;
        running.source = std::make_unique<CaptureSource>(input->sourceSpec(), clock);
        Error error;
        if (!running.source->open(&error)) {
            // Reported from another thread, as a running session reports it.
            std::thread([state = d.get(), error, self = weak_from_this()] {
                if (auto session = self.lock())
                    state->reportError(error);
            }).detach();
            continue;
        }
        auto screen = std::dynamic_pointer_cast<ScreenInput>(input);
        if (screen && screen->capturesMouseClicks()) {
            running.clicks = std::make_unique<ClickOverlay>(clock);
            running.clicks->start();
        }
        d->running.push_back(std::move(running));
    }
}

void CaptureSession::closeSources()
{
    for (State::Running& running : d->running) {
        running.source->stop();
        if (running.clicks)
            running.clicks->stop();
    }
    d->running.clear();
}

void CaptureSession::stopRunning()
{
    if (!d->isRunning)
        return;
    closeSources();
    d->isRunning = false;
    for (const CaptureOutputPtr& output : d->outputs.copy())
        output->sessionWillStop();
}

bool CaptureSession::isRunning() const
{
    return d->isRunning;
}

void CaptureSession::setRuntimeErrorHandler(std::function<void(const Error&)> handler)
{
    d->errorHandler.with([&](auto& h) { h = std::move(handler); });
}

double CaptureSession::currentTime() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - d->epoch).count();
}

} // namespace platform::media
