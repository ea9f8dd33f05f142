#include "platform/media/CaptureSession.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/media/CaptureSource.h"
#include "platform/media/ClickOverlay.h"
#include "platform/media/DeviceInput.h"
#include "platform/media/MediaLog.h"
#include "platform/media/ScreenInput.h"

#include <QTransform>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>

namespace platform::media {

namespace {

// Reports errors on a thread of its own, in the order posted, so that the
// runtime error handler never runs inside the owner's call (startRunning,
// commitConfiguration), just as a running session's errors come from its
// readers. The thread starts with the first error. Destroying the reporter
// drops the errors not yet reported and waits for the one being reported;
// from inside the handler it lets its thread end by itself.
class SessionErrorReports
{
public:
    using Report = std::function<void(const Error&)>;

    explicit SessionErrorReports(Report report) : m_report(std::move(report)) {}
    ~SessionErrorReports()
    {
        m_thread.request_stop();
        if (m_thread.joinable() && m_thread.get_id() == std::this_thread::get_id())
            m_thread.detach();
    }
    SessionErrorReports(const SessionErrorReports&) = delete;
    SessionErrorReports& operator=(const SessionErrorReports&) = delete;

    // From the owner's thread.
    void post(const Error& error)
    {
        {
            std::lock_guard lock(m_queue->mutex);
            m_queue->errors.push_back(error);
        }
        m_queue->posted.notify_one();
        if (m_thread.joinable())
            return;
        // The thread holds nothing of this object: it may be destroyed by
        // the handler the thread is calling.
        m_thread = std::jthread([queue = m_queue, report = m_report](const std::stop_token& stop) {
            std::unique_lock lock(queue->mutex);
            while (queue->posted.wait(lock, stop, [&] { return !queue->errors.empty(); }) &&
                   !stop.stop_requested()) {
                const Error error = std::move(queue->errors.front());
                queue->errors.pop_front();
                lock.unlock();
                report(error);
                lock.lock();
            }
        });
    }

private:
    struct Queue
    {
        std::mutex mutex;
        std::condition_variable_any posted;
        std::deque<Error> errors;
    };

    const Report m_report;
    const std::shared_ptr<Queue> m_queue = std::make_shared<Queue>();
    std::jthread m_thread;
};

// A picture a quarter turn clockwise, as a phone on its side delivers it.
PixelBufferPtr turnedPicture(const PixelBufferPtr& picture)
{
    PixelBufferLock lock(picture, PixelBuffer::ReadOnly);
    PixelBufferPtr turned = PixelBuffer::fromImage(picture->toImage().transformed(QTransform().rotate(90)));
    return turned ? turned : picture;
}

// Announces the first picture of an input and every change of its size.
void notePictureSize(const CaptureInputPtr& input, const DeviceInput* deviceInput, const VideoSample& sample,
                     const std::function<bool(QSize)>& changed)
{
    if (!sample.buffer || !changed(sample.buffer->size()))
        return;
    QVariantMap info{{kCaptureInputPictureWidthKey, sample.buffer->width()},
                     {kCaptureInputPictureHeightKey, sample.buffer->height()}};
    if (deviceInput)
        info.insert(kCaptureDeviceUniqueIDKey, deviceInput->device()->uniqueID());
    NotificationCenter::defaultCenter().postNotificationName(
        kCaptureInputPortFormatDescriptionDidChangeNotification, input.get(), info);
}

} // namespace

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
    // Inputs that could not be opened. Last, so that it stops before
    // anything it reports through goes.
    SessionErrorReports openErrors{std::bind_front(&State::reportError, this)};

    // Touches nothing of the state after the handler: the handler may
    // destroy the session.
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

bool CaptureSession::isInputOpen(const CaptureInputPtr& input) const
{
    const auto isInput = [&input](const State::Running& running) { return running.input == input; };
    return d->isRunning && std::any_of(d->running.begin(), d->running.end(), isInput);
}

void CaptureSession::startSources()
{
    for (State::Running& running : d->running) {
        CaptureInputPtr input = running.input;
        auto screen = std::dynamic_pointer_cast<ScreenInput>(input);
        auto device = std::dynamic_pointer_cast<DeviceInput>(input);
        ClickOverlay* clicks = running.clicks.get();
        CaptureSource::Sink sink;
        State* state = d.get();
        // A device that goes away ends its input: what it still delivers
        // is dropped, and the loss is reported once.
        auto lost = std::make_shared<std::atomic<bool>>(false);
        const auto present = [state, device, lost] {
            if (!device || device->isAvailable())
                return true;
            if (!lost->exchange(true))
                state->reportError(Error::make(kCaptureSessionErrorDomain, kCaptureErrorDeviceWasDisconnected,
                                               QStringLiteral("The device \"%1\" was disconnected")
                                                   .arg(device->device()->localizedName())));
            return false;
        };
        sink.video = [state, input, screen, device, clicks, present](VideoSample& sample) {
            if (!present())
                return;
            if (clicks && screen)
                clicks->draw(sample.buffer, screen->captureRect());
            if (device && device->device()->isTurned() && sample.buffer)
                sample.buffer = turnedPicture(sample.buffer);
            notePictureSize(input, device.get(), sample,
                            [&input](QSize size) { return input->noteDeliveredPictureSize(size); });
            state->deliverVideo(input, sample);
        };
        sink.audio = [state, input, present](AudioSample& sample) {
            if (present())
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
            d->openErrors.post(error);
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
