#include "app/capture/QVAudioRecorder.h"

#include "app/audio/AudioRoutingDevices.h"
#include "app/audio/AutoAudioCenter.h"
#include "app/base/FreeName.h"
#include "app/base/SnapwellModel.h"
#include "app/capture/CaptureLog.h"
#include "app/capture/RecordingMarker.h"
#include "platform/audio/AudioStream.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/FileReplacement.h"
#include "platform/foundation/Guarded.h"
#include "platform/foundation/UserFolders.h"
#include "platform/media/MovieWriter.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace app {

using platform::Dispatch;
using platform::Error;
using platform::audio::RecordStream;
using platform::media::MovieWriter;

namespace {

struct Channel
{
    float volume = 1.0f;
    bool enabled = true;
    float averagePower = -100.0f;
    float peakPower = -100.0f;
};

struct RecorderState
{
    bool hasSession = false;
    bool recording = false;
    bool paused = false;
    std::array<Channel, QVAudioRecorder::kChannels> channels;
    Channel live; // the one channel of the live samples
    int64_t framesWritten = 0;
    double maxSeconds = 0.0;
    QUrl outputURL;
};

float decibels(double amplitude)
{
    return float(20.0 * std::log10(amplitude));
}

QString cachePath(platform::UserFolder folder)
{
    const QString path = platform::userFolder(folder) + QStringLiteral("/Vidlark Dedudo/Cache Files");
    QDir().mkpath(path);
    return path;
}

} // namespace

struct QVAudioRecorder::Impl : std::enable_shared_from_this<Impl>
{
    platform::Guarded<RecorderState> state;
    platform::DispatchQueuePtr queue = Dispatch::createSerial(QStringLiteral("com.vidlark.audiorecorder"));

    // Main thread.
    std::unique_ptr<RecordStream> stream;
    std::optional<AudioCaptureDevice> device;
    // Keeps the aggregate device (and the microphone it reads) while the
    // session records through it.
    AutoAudioCenter::AggregateLease aggregateUse;
    SessionHander sessionHander;
    PowerHander powerHander;
    FinishedHander finishedHander;
    AutoAudioCenter::RecordingRegistration registration;
    bool sessionWanted = false; // a recording's end builds the session again
    bool recoverable = false;
    // The note of a recording under way that the next start recovers.
    std::optional<RecordingMarker> marker;

    // The recorder's queue.
    std::unique_ptr<MovieWriter> writer;
    int soundTrack = -1;
    // What the writer writes for a given file, which stays until the
    // recording is complete; none for a file of a fresh name.
    std::optional<platform::ReplacementFile> replacement;

    struct Finished
    {
        QUrl url;
        std::optional<Error> error;
    };

    // Levels one buffer of interleaved stereo, writes it while recording, and
    // hands the mono samples and the level to the main thread.
    void process(std::vector<float> samples)
    {
        const size_t frames = samples.size() / kChannels;
        if (frames == 0)
            return;
        const RecorderState snapshot = state.copy();
        QList<ChannelLevel> levels;
        std::array<float, kChannels> average{}, peak{};
        for (int c = 0; c < kChannels; ++c) {
            const Channel& channel = snapshot.channels[size_t(c)];
            const float gain = channel.enabled ? channel.volume : 0.0f;
            double sum = 0.0, top = 0.0;
            for (size_t f = 0; f < frames; ++f) {
                const double v = double(samples[f * kChannels + size_t(c)]) * gain;
                sum += v * v;
                top = std::max(top, std::fabs(v));
            }
            average[size_t(c)] = decibels(std::sqrt(sum / double(frames)));
            peak[size_t(c)] = decibels(top);
            levels.append({channel.enabled, channel.volume, average[size_t(c)]});
        }
        const float level = std::fabs(levelForChannels(levels));

        const float liveGain = snapshot.live.enabled ? snapshot.live.volume : 0.0f;
        QByteArray mono(int(frames * sizeof(float)), Qt::Uninitialized);
        auto* out = reinterpret_cast<float*>(mono.data());
        for (size_t f = 0; f < frames; ++f)
            out[f] = (samples[f * 2] + samples[f * 2 + 1]) * 0.5f * liveGain;

        state.with([&](RecorderState& s) {
            for (size_t c = 0; c < kChannels; ++c) {
                s.channels[c].averagePower = std::max(average[c], -100.0f);
                s.channels[c].peakPower = std::max(peak[c], -100.0f);
            }
        });

        if (snapshot.recording && !snapshot.paused && writer) {
            // A length limit cuts the buffer that reaches it.
            const int64_t limit = snapshot.maxSeconds > 0
                                      ? int64_t(std::llround(snapshot.maxSeconds * kSampleRate))
                                      : INT64_MAX;
            const auto count =
                size_t(std::clamp<int64_t>(limit - snapshot.framesWritten, 0, int64_t(frames)));
            for (size_t f = 0; f < count; ++f) {
                for (size_t c = 0; c < kChannels; ++c) {
                    const Channel& channel = snapshot.channels[c];
                    samples[f * kChannels + c] *= channel.enabled ? channel.volume : 0.0f;
                }
            }
            Error error;
            if (!writer->appendAudio(soundTrack, samples.data(), int(count), kChannels, kSampleRate,
                                     &error)) {
                deliver(finish(error));
            } else {
                const int64_t written =
                    state.with([&](RecorderState& s) { return s.framesWritten += int64_t(count); });
                if (written >= limit)
                    deliver(finish(std::nullopt));
            }
        }

        std::weak_ptr<Impl> weak = weak_from_this();
        Dispatch::async([weak, mono, level] {
            auto self = weak.lock();
            if (self && self->powerHander)
                self->powerHander(mono, level);
        });
    }

    // On the queue: starts a recording into `path`, or into `standIn` when
    // there is one, which takes the place of `path` once complete.
    bool open(const QString& path, std::optional<platform::ReplacementFile> standIn, Error* error)
    {
        replacement = std::move(standIn);
        writer = std::make_unique<MovieWriter>(replacement ? replacement->path() : path,
                                               platform::media::ContainerType::M4A);
        // Written as the movies are, in fragments, so that a crash costs only
        // the last moments; a clean finish makes it one regular file.
        writer->setMovieFragmentInterval(kFragmentInterval);
        soundTrack = writer->addAudioTrack(
            {platform::media::AudioCodec::AAC, kSampleRate, kChannels, kBitRate}, error);
        const bool opened = soundTrack >= 0 && writer->start(error);
        if (!opened) {
            writer->cancel();
            writer.reset();
            replacement.reset();
        }
        state.with([&](RecorderState& s) {
            s.recording = opened;
            s.paused = false;
            s.framesWritten = 0;
        });
        return opened;
    }

    // On the queue: ends the recording under way; nullopt when none runs. A
    // complete file takes the place of the given one.
    std::optional<Finished> finish(std::optional<Error> reason)
    {
        if (!writer)
            return std::nullopt;
        Error error;
        bool ok = writer->finish(&error);
        writer.reset();
        if (ok && replacement) {
            if (auto failed = replacement->commit()) {
                ok = false;
                error = *failed;
            }
        }
        replacement.reset();
        const QUrl url = state.with([](RecorderState& s) {
            s.recording = false;
            s.paused = false;
            return s.outputURL;
        });
        if (!ok && !reason)
            reason = error;
        return Finished{url, reason};
    }

    // From the queue: the finished handler on the main queue, then the session
    // again, so that the levels keep coming.
    void deliver(std::optional<Finished> finished)
    {
        if (!finished)
            return;
        std::weak_ptr<Impl> weak = weak_from_this();
        Dispatch::async([weak, finished = *finished] {
            auto self = weak.lock();
            if (!self)
                return;
            self->handOn(finished);
            self->rebuildSession();
        });
    }

    // On the main thread: the recording is the finished handler's now, and
    // nothing is left to recover.
    void handOn(const Finished& finished)
    {
        registration.reset();
        dropMarker();
        if (finishedHander)
            finishedHander(finished.url, finished.error);
    }

    void dropMarker()
    {
        if (marker)
            marker->remove();
        marker.reset();
    }

    void rebuildSession();
    bool buildSession(const std::optional<AudioCaptureDevice>& newDevice, SessionHander hander);
};

// --- class operations --------------------------------------------------------------

std::unique_ptr<QVAudioRecorder> QVAudioRecorder::recorder()
{
    return std::make_unique<QVAudioRecorder>();
}

QList<AudioCaptureDevice> QVAudioRecorder::audioDevices()
{
    return AudioCaptureDevice::recordableDevices();
}

std::optional<AudioCaptureDevice> QVAudioRecorder::defaultAudioDevice()
{
    return AudioCaptureDevice::defaultDevice();
}

QString QVAudioRecorder::videoCachePath()
{
    return cachePath(platform::UserFolder::Movies);
}

QString QVAudioRecorder::audioCachePath()
{
    return cachePath(platform::UserFolder::Music);
}

QString QVAudioRecorder::videoPathForName(const QString& name, const QString& extention)
{
    return videoCachePath() + QLatin1Char('/') + name + QLatin1Char('.') + extention;
}

QString QVAudioRecorder::audioPathForName(const QString& name, const QString& extention)
{
    return audioCachePath() + QLatin1Char('/') + name + QLatin1Char('.') + extention;
}

float QVAudioRecorder::levelForChannels(const QList<ChannelLevel>& channels)
{
    float power = 0.0f;
    int counted = 0;
    for (const ChannelLevel& channel : channels) {
        if (channel.enabled && channel.volume > 0.01f) {
            power += channel.averagePower + 100.0f;
            ++counted;
        }
    }
    if (!std::isfinite(power))
        power = 0.0f;
    power /= counted > 0 ? 2.0f * float(counted) : 2.0f;
    if (std::fabs(power) > 500.0f)
        power = 0.0f;
    return power;
}

// --- session --------------------------------------------------------------------------

QVAudioRecorder::QVAudioRecorder() : d(std::make_shared<Impl>()) {}

QVAudioRecorder::~QVAudioRecorder()
{
    // No handler runs from here on, not even from work that waiting below
    // lets through.
    d->powerHander = nullptr;
    d->finishedHander = nullptr;
    d->sessionHander = nullptr;
    d->sessionWanted = false;
    // The file of a recording under way is finished, not thrown away. No
    // handler hears of it, so its marker stays: the next start hands it on.
    d->queue->sync([impl = d] { impl->finish(std::nullopt); });
    d->registration.reset();
    d->stream.reset();
    d->aggregateUse.reset();
}

bool QVAudioRecorder::Impl::buildSession(const std::optional<AudioCaptureDevice>& newDevice,
                                         SessionHander hander)
{
    const bool recording = state.with([](const RecorderState& s) { return s.recording; });
    if (recording || !newDevice) {
        if (sessionHander)
            sessionHander(false);
        return false;
    }
    sessionHander = std::move(hander);
    device = newDevice;
    sessionWanted = true;
    stream.reset();
    aggregateUse = newDevice->uniqueID == AudioRoutingDevices::kAggregateUID
                       ? AutoAudioCenter::defaultCenter().useAggregateDevice()
                       : nullptr;
    std::weak_ptr<Impl> weak = weak_from_this();
    stream = std::make_unique<RecordStream>(
        newDevice->sourceName,
        platform::audio::StreamFormat{platform::audio::SampleFormat::Float32, kSampleRate, kChannels},
        [weak](const void* data, size_t bytes) {
            auto self = weak.lock();
            if (!self)
                return;
            const auto* first = static_cast<const float*>(data);
            std::vector<float> samples(first, first + bytes / sizeof(float));
            self->queue->async([weak, samples = std::move(samples)]() mutable {
                if (auto alive = weak.lock())
                    alive->process(std::move(samples));
            });
        });
    stream->setFailureHandler([weak] {
        auto self = weak.lock();
        if (!self)
            return;
        self->queue->async([weak] {
            if (auto alive = weak.lock())
                alive->deliver(alive->finish(
                    Error::make(kErrorDomain, 2, QStringLiteral("The sound input went away."))));
        });
    });
    const bool started = stream->start();
    state.with([&](RecorderState& s) {
        s.hasSession = started;
        s.channels = {};
        s.live = {};
    });
    if (!started) {
        stream.reset();
        aggregateUse.reset();
    }
    if (sessionHander)
        sessionHander(started);
    return started;
}

void QVAudioRecorder::Impl::rebuildSession()
{
    if (sessionWanted && device)
        buildSession(device, sessionHander);
}

bool QVAudioRecorder::startSessionWithAudio(const std::optional<AudioCaptureDevice>& device,
                                            SessionHander hander)
{
    return d->buildSession(device, std::move(hander));
}

void QVAudioRecorder::stopSession()
{
    d->sessionWanted = false;
    if (!d->stream)
        return;
    if (isRecording())
        d->queue->async([impl = d] { impl->deliver(impl->finish(std::nullopt)); });
    d->stream.reset();
    d->aggregateUse.reset();
    d->state.with([](RecorderState& s) { s.hasSession = false; });
}

bool QVAudioRecorder::isRunning() const
{
    return d->stream && d->stream->isRunning();
}

// --- recording ------------------------------------------------------------------------

void QVAudioRecorder::startRecordWithURL(const QUrl& url, FinishedHander complention)
{
    if (isRecording())
        return;
    d->finishedHander = std::move(complention);
    QString path;
    if (url.isEmpty()) {
        // A fresh name, whose file the writer makes at once: two recordings
        // started in the same second get different files, and nothing is
        // replaced.
        const QString folder = audioCachePath();
        const QString name =
            app::validNameForContents(SnapwellModel::curDateString() + QStringLiteral(".m4a"),
                                      QDir(folder).entryList(QDir::Files), QStringLiteral("-"));
        path = folder + QLatin1Char('/') + name;
    } else {
        path = url.isLocalFile() ? url.toLocalFile() : url.toString();
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QUrl fileURL = QUrl::fromLocalFile(path);
    d->state.with([&](RecorderState& s) { s.outputURL = fileURL; });
    SnapwellModel::shareModel().setStampAudioUrl(fileURL);

    Error error;
    std::optional<platform::ReplacementFile> replacement;
    if (!url.isEmpty())
        replacement = platform::ReplacementFile::beside(path, &error);
    if (d->recoverable && (url.isEmpty() || replacement)) {
        Error markerError;
        // The file written to, which a stand-in is until the recording completes.
        const QString written = replacement ? replacement->path() : path;
        d->marker = RecordingMarker::write({QString(), written}, &markerError);
        if (!d->marker)
            qCWarning(lcCapture) << "sound recording" << written
                                 << "without a marker; a crash would leave it unrecovered:"
                                 << markerError.message();
    }
    bool opened = false;
    if (url.isEmpty() || replacement) {
        d->queue->sync([&, impl = d.get()] { opened = impl->open(path, std::move(replacement), &error); });
    }
    if (!opened) {
        d->dropMarker();
        std::weak_ptr<Impl> weak = d;
        Dispatch::async([weak, fileURL, error] {
            if (auto self = weak.lock(); self && self->finishedHander)
                self->finishedHander(fileURL, error);
        });
        return;
    }
    std::weak_ptr<Impl> weak = d;
    d->registration = AutoAudioCenter::registerRecording([weak] {
        auto self = weak.lock();
        if (!self)
            return;
        std::optional<Impl::Finished> finished;
        self->queue->sync([&] { finished = self->finish(std::nullopt); });
        if (finished)
            self->handOn(*finished);
    });
}

void QVAudioRecorder::pauseRecording()
{
    d->state.with([](RecorderState& s) {
        if (s.recording && !s.paused)
            s.paused = true;
    });
}

void QVAudioRecorder::resumeRecording()
{
    d->state.with([](RecorderState& s) {
        if (s.recording && s.paused)
            s.paused = false;
    });
}

void QVAudioRecorder::stopRecording()
{
    d->queue->async([impl = d] { impl->deliver(impl->finish(std::nullopt)); });
}

bool QVAudioRecorder::isRecording() const
{
    return d->state.with([](const RecorderState& s) { return s.recording; });
}

bool QVAudioRecorder::isPaused() const
{
    return d->state.with([](const RecorderState& s) { return s.paused; });
}

double QVAudioRecorder::duration() const
{
    return d->state.with(
        [](const RecorderState& s) { return s.recording ? double(s.framesWritten) / kSampleRate : 0.0; });
}

QUrl QVAudioRecorder::outputURL() const
{
    return d->state.with([](const RecorderState& s) { return s.outputURL; });
}

std::optional<AudioCaptureDevice> QVAudioRecorder::device() const
{
    return d->device;
}

void QVAudioRecorder::setMaxRecordedDuration(double seconds)
{
    d->state.with([&](RecorderState& s) { s.maxSeconds = seconds; });
}

double QVAudioRecorder::maxRecordedDuration() const
{
    return d->state.with([](const RecorderState& s) { return s.maxSeconds; });
}

void QVAudioRecorder::setRecoverable(bool recoverable)
{
    d->recoverable = recoverable;
}

bool QVAudioRecorder::isRecoverable() const
{
    return d->recoverable;
}

// --- channels ---------------------------------------------------------------------------

unsigned QVAudioRecorder::audioChannelCount() const
{
    return d->state.with([](const RecorderState& s) { return s.hasSession ? unsigned(kChannels) : 0u; });
}

namespace {

template <typename F>
auto readChannel(const RecorderState& s, unsigned channel, F read, decltype(read(Channel{})) missing)
{
    return s.hasSession && channel < s.channels.size() ? read(s.channels[channel]) : missing;
}

} // namespace

float QVAudioRecorder::averagePowerForChannel(unsigned channel) const
{
    return d->state.with([&](const RecorderState& s) {
        return readChannel(
            s, channel, [](const Channel& c) { return c.averagePower; }, -100.0f);
    });
}

float QVAudioRecorder::peakPowerForChannel(unsigned channel) const
{
    return d->state.with([&](const RecorderState& s) {
        return readChannel(
            s, channel, [](const Channel& c) { return c.peakPower; }, -100.0f);
    });
}

float QVAudioRecorder::volumeForChannel(unsigned channel) const
{
    return d->state.with([&](const RecorderState& s) {
        return readChannel(
            s, channel, [](const Channel& c) { return c.volume; }, 0.0f);
    });
}

bool QVAudioRecorder::enabledForChannel(unsigned channel) const
{
    return d->state.with([&](const RecorderState& s) {
        return readChannel(
            s, channel, [](const Channel& c) { return c.enabled; }, false);
    });
}

void QVAudioRecorder::setVolume(float volume, unsigned channel)
{
    d->state.with([&](RecorderState& s) {
        if (channel < s.channels.size())
            s.channels[channel].volume = std::clamp(volume, 0.0f, 1.0f);
        if (channel == 0)
            s.live.volume = volume;
    });
}

void QVAudioRecorder::setVolume(float volume)
{
    for (unsigned c = 0; c < kChannels; ++c)
        setVolume(volume, c);
    d->state.with([&](RecorderState& s) { s.live.volume = volume; });
}

void QVAudioRecorder::setEnabled(bool enabled, unsigned channel)
{
    d->state.with([&](RecorderState& s) {
        if (channel < s.channels.size())
            s.channels[channel].enabled = enabled;
        if (channel == 0)
            s.live.enabled = enabled;
    });
}

void QVAudioRecorder::setEnabled(bool enabled)
{
    for (unsigned c = 0; c < kChannels; ++c)
        setEnabled(enabled, c);
}

void QVAudioRecorder::setSessionHander(SessionHander hander)
{
    d->sessionHander = std::move(hander);
}

void QVAudioRecorder::setPowerHander(PowerHander hander)
{
    d->powerHander = std::move(hander);
}

void QVAudioRecorder::setFinishedHander(FinishedHander hander)
{
    d->finishedHander = std::move(hander);
}

} // namespace app
