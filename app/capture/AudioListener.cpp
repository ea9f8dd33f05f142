#include "app/capture/AudioListener.h"

#include "platform/audio/AudioStream.h"
#include "platform/audio/SoundServer.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Guarded.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

namespace app {

using platform::Dispatch;
using platform::audio::DeviceChange;
using platform::audio::RecordStream;

namespace {

bool onMainThread()
{
    return Dispatch::main()->isCurrent();
}

} // namespace

struct AudioListener::Impl : std::enable_shared_from_this<Impl>
{
    platform::Guarded<QList<AudioCaptureDevice>> devices;
    platform::Guarded<Listener> listener;

    // Main thread.
    std::vector<std::unique_ptr<RecordStream>> streams;
    bool running = false;
    platform::audio::ChangeSubscription connectObserver;

    std::atomic<AudioListener*> owner{nullptr}; // cleared when the listener object goes

    void startStreams()
    {
        for (auto& stream : streams)
            stream->start();
        running = true;
    }

    void stopStreams()
    {
        for (auto& stream : streams)
            stream->stop();
        running = false;
    }

    void rebuild(const QList<AudioCaptureDevice>& list)
    {
        stopStreams();
        if (list.isEmpty())
            return;
        connectObserver.reset();
        streams.clear();
        std::weak_ptr<Impl> weak = weak_from_this();
        for (const AudioCaptureDevice& device : list) {
            streams.push_back(std::make_unique<RecordStream>(
                device.sourceName,
                platform::audio::StreamFormat{platform::audio::SampleFormat::Float32, 44100, 1},
                [weak, device](const void* data, size_t bytes) {
                    auto self = weak.lock();
                    if (AudioListener* owner = self ? self->owner.load() : nullptr)
                        owner->captureOutput(
                            {QByteArray(static_cast<const char*>(data), qsizetype(bytes)), device});
                }));
        }
        const AudioCaptureDevice first = list.first();
        if (first.isConnected()) {
            startStreams();
            return;
        }
        // Metering starts by itself once the first device is connected.
        connectObserver =
            platform::audio::SoundServer::shared().addChangeObserver([weak, first](const DeviceChange& c) {
                if (c.kind != DeviceChange::Kind::Added || !c.isInput)
                    return;
                Dispatch::async([weak, first] {
                    auto self = weak.lock();
                    if (!self || !first.isConnected() || !self->connectObserver.isActive())
                        return;
                    self->connectObserver.reset();
                    self->startStreams();
                });
            });
    }

    void takeApart()
    {
        stopStreams();
        streams.clear();
        connectObserver.reset();
    }
};

AudioListener& AudioListener::defaultListener()
{
    static auto* listener = new AudioListener; // lives for the whole process
    return *listener;
}

AudioListener::AudioListener() : d(std::make_shared<Impl>())
{
    d->owner = this;
}

AudioListener::AudioListener(const QList<AudioCaptureDevice>& devices) : AudioListener()
{
    setDevices(devices);
}

AudioListener::~AudioListener()
{
    d->owner = nullptr;
    if (onMainThread())
        d->takeApart();
    else
        Dispatch::main()->sync([impl = d] { impl->takeApart(); });
}

QList<AudioCaptureDevice> AudioListener::devices() const
{
    return d->devices.copy();
}

void AudioListener::setDevices(const QList<AudioCaptureDevice>& devices)
{
    d->devices.with([&](auto& list) { list = devices; });
    std::weak_ptr<Impl> weak = d;
    Dispatch::async([weak, devices] {
        if (auto self = weak.lock())
            self->rebuild(devices);
    });
}

AudioListener::Listener AudioListener::listener() const
{
    return d->listener.copy();
}

void AudioListener::setListener(Listener listener)
{
    d->listener.with([&](Listener& l) { l = std::move(listener); });
}

void AudioListener::pauseListener()
{
    if (d->running)
        d->stopStreams();
}

void AudioListener::continueListener()
{
    if (!d->running && !d->streams.empty())
        d->startStreams();
}

void AudioListener::stopListener()
{
    setListener(nullptr);
    d->takeApart();
}

void AudioListener::resetSession()
{
    if (onMainThread())
        d->takeApart();
    else
        Dispatch::main()->sync([impl = d] { impl->takeApart(); });
}

bool AudioListener::isRunning() const
{
    return d->running;
}

float AudioListener::levelOfSamples(const QByteArray& samples)
{
    const auto count = size_t(samples.size()) / sizeof(float);
    if (count == 0)
        return 0.0f;
    const auto* values = reinterpret_cast<const float*>(samples.constData());
    float sum = 0.0f;
    for (size_t i = 0; i < count; ++i)
        sum += values[i] * values[i];
    const float level = std::sqrt(sum / float(count));
    return std::isfinite(level) ? level : 0.0f;
}

void AudioListener::captureOutput(const AudioSampleBuffer& buffer)
{
    const Listener current = listener();
    if (!current)
        return;
    std::weak_ptr<Impl> weak = d;
    const auto deliverLater = [weak, buffer](float level) {
        Dispatch::async([weak, buffer, level] {
            auto self = weak.lock();
            if (!self || !self->owner)
                return;
            if (const Listener l = self->listener.copy())
                l(buffer, level);
        });
    };
    if (buffer.data.isEmpty()) {
        deliverLater(0.0f);
        return;
    }
    const float level = levelOfSamples(buffer.data);
    if (onMainThread())
        current(buffer, level);
    else
        deliverLater(std::clamp(level, 0.0f, 1.0f));
}

} // namespace app
