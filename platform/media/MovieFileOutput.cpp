#include "platform/media/MovieFileOutput.h"

#include "platform/media/MediaLog.h"
#include "platform/media/PixelConversions.h"
#include "platform/media/RecordingTimeline.h"
#include "platform/media/VideoGeometry.h"

#include <QDir>
#include <QFileInfo>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <stop_token>
#include <thread>

namespace platform::media {

namespace {

// Pictures waiting for the encoder; more than this means it cannot keep up.
constexpr size_t kMaxQueuedPictures = 12;
// How long a stopped recording waits for sound up to its stop time: sources
// with a long latency hand in the last block well after the stop.
constexpr auto kLateSoundWait = std::chrono::milliseconds(2500);
// How often the encoder looks at sound that waits for its time.
constexpr auto kSoundCheckInterval = std::chrono::milliseconds(20);

Error outputError(const QString& message)
{
    return Error::make(QStringLiteral("MovieFileOutput"), -1, message);
}

// The captured picture in the encoder's own layout, YUV 4:2:0, so that the
// capture gets its buffer back at once (a display's shared memory is a pool
// that grows by every picture held) and a waiting picture takes less than
// half the memory; the picture itself when it cannot be converted.
PixelBufferPtr encoderPicture(const PixelBufferPtr& captured)
{
    if (captured->pixelFormat() == PixelFormat::YUV420P)
        return captured;
    PixelBufferPtr converted = PixelBuffer::create(PixelFormat::YUV420P, captured->width(), captured->height());
    if (!converted)
        return captured;
    PixelBufferLock read(captured, PixelBuffer::ReadOnly);
    PixelBufferLock write(converted);
    const I420Planes planes{{converted->baseAddressOfPlane(0), converted->baseAddressOfPlane(1),
                             converted->baseAddressOfPlane(2)},
                            {converted->bytesPerRowOfPlane(0), converted->bytesPerRowOfPlane(1),
                             converted->bytesPerRowOfPlane(2)}};
    return convertToI420(*captured, planes) ? converted : captured;
}

} // namespace

struct MovieFileOutput::State
{
    struct Item
    {
        PixelBufferPtr picture;
        qint64 pts = 0;
        qint64 fillFrom = 0; // slots from here to pts - 1 repeat the previous picture
        int track = -1;
        std::vector<float> samples;
        int channels = 0;
        int sampleRate = 0;
        bool stop = false;
    };

    mutable std::mutex mutex;
    std::condition_variable_any wake;
    std::deque<Item> queue;
    size_t queuedPictures = 0;

    VideoSettings videoSettings;
    AudioSettings audioSettings;
    double movieFragmentInterval = MovieWriter::kDefaultMovieFragmentInterval;

    // One recording.
    bool recording = false;
    bool finishing = false;
    QString path;
    ContainerType container = ContainerType::MPEG4;
    FinishHandler handler;
    // Pictures and sound from before this clock time were on their way when
    // the recording was asked for and are not part of it.
    double requestedAt = 0;
    RecordingTimeline timeline;
    PictureSlots pictureSlots{30};
    std::vector<SoundPlacement> soundPlacements; // per sound track
    QList<const CaptureConnection*> audioTracks;
    QList<int> audioTrackChannels;
    qint64 written = 0;
    qint64 dropped = 0;
    qint64 duplicated = 0;
    // The recording's encoder, from startRecording() until the owner lets
    // go of it (endWorker). A stop request means the sources are gone (the
    // session stops or the output goes): no more sound will come, so the
    // file is finished at once.
    std::jthread worker;

    // Sound waits here until the clock has passed it: some sources deliver
    // ahead of time, in blocks of seconds, and only sound whose time has
    // come can be cut at pauses and at the stop.
    struct PendingAudio
    {
        int track;
        AudioSample sample;
    };
    std::deque<PendingAudio> pendingAudio;
    std::function<double()> clock;
    // Per sound track: the end time of the latest sound received.
    std::vector<double> soundReceivedUntil;
    // Stopped, the worker waiting for sound that is still on its way.
    bool waitingForSound = false;

    // True when every sound track has reached the stop time. Lock held.
    bool soundComplete() const
    {
        for (double until : soundReceivedUntil) {
            if (until < *timeline.stopTime())
                return false;
        }
        return true;
    }

    void push(Item item)
    {
        if (item.picture)
            ++queuedPictures;
        queue.push_back(std::move(item));
        wake.notify_one();
    }

    // The worker: makes the writer when the first item comes (the picture
    // size is known then), then encodes until told to stop. The finish
    // handler is the last thing it does: the handler may destroy the output.
    void run(Kind kind, const std::stop_token& sourcesClosed)
    {
        std::unique_ptr<MovieWriter> writer;
        std::optional<Error> failure;
        bool stopping = false;
        std::optional<std::chrono::steady_clock::time_point> soundDeadline;
        while (!stopping) {
            std::vector<Item> items;
            {
                std::unique_lock lock(mutex);
                // Sound waiting for its time, or for the stop's deadline,
                // is looked at every 20 ms; otherwise the worker sleeps
                // until there is something to write.
                if (soundDeadline || !pendingAudio.empty())
                    wake.wait_for(lock, sourcesClosed, kSoundCheckInterval, [this] { return !queue.empty(); });
                else
                    wake.wait(lock, sourcesClosed, [this] { return !queue.empty() || !pendingAudio.empty(); });
                while (!queue.empty()) {
                    Item item = std::move(queue.front());
                    queue.pop_front();
                    if (item.picture)
                        --queuedPictures;
                    if (item.stop) {
                        soundDeadline = std::chrono::steady_clock::now() + kLateSoundWait;
                        waitingForSound = true;
                        break;
                    }
                    items.push_back(std::move(item));
                }
                if (soundDeadline) {
                    stopping = sourcesClosed.stop_requested() || !timeline.hasStarted() ||
                               !timeline.stopTime() || soundComplete() ||
                               std::chrono::steady_clock::now() >= *soundDeadline;
                    waitingForSound = !stopping;
                }
                releaseAudio(stopping, items);
            }
            for (Item& item : items) {
                if (!writer) {
                    Error error;
                    writer = makeWriter(kind, item.picture ? item.picture->size() : QSize(), &error);
                    if (!writer) {
                        failure = error;
                        break;
                    }
                }
                Error error;
                bool ok = true;
                if (item.picture) {
                    qint64 repeated = 0;
                    for (qint64 slot = item.fillFrom; ok && slot < item.pts; ++slot, ++repeated)
                        ok = writer->repeatVideo(slot, &error);
                    ok = ok && writer->appendVideo(item.picture, item.pts, &error);
                    std::lock_guard lock(mutex);
                    written += repeated + (ok ? 1 : 0);
                    duplicated += repeated;
                } else {
                    ok = writer->appendAudio(item.track, item.samples.data(),
                                             int(item.samples.size()) / item.channels, item.channels,
                                             item.sampleRate, &error);
                }
                if (!ok && writer->status() == MovieWriter::Status::Failed) {
                    failure = error;
                    break;
                }
            }
            if (failure) {
                stopAfterFailure();
                stopping = true;
            }
        }
        if (!failure) {
            Error error;
            if (!writer)
                failure = outputError(QStringLiteral("Nothing was recorded"));
            else if (!writer->finish(&error))
                failure = error;
        }
        writer.reset();
        FinishHandler done;
        QString file;
        {
            std::lock_guard lock(mutex);
            done = std::move(handler);
            handler = nullptr;
            file = path;
            finishing = false;
        }
        if (failure)
            qCWarning(lcMedia) << "recording" << file << "failed:" << failure->message();
        if (done)
            done(file, failure);
    }

    // Lets go of the last recording's worker once its recording has been
    // stopped: waits for it to finish the file (at once when the sources are
    // closed, else after the late sound), unless called from its own finish
    // handler, where the worker has nothing left to do but return.
    void endWorker(bool closeSources)
    {
        std::jthread ending = std::move(worker);
        if (!ending.joinable())
            return;
        if (ending.get_id() == std::this_thread::get_id()) {
            ending.detach();
            return;
        }
        if (closeSources)
            ending.request_stop();
        // Joined as `ending` goes.
    }

    // Ends a recording whose file failed: no more pictures and sound.
    void stopAfterFailure()
    {
        std::lock_guard lock(mutex);
        recording = false;
        waitingForSound = false;
        queue.clear();
        queuedPictures = 0;
        pendingAudio.clear();
    }

    // Moves sound whose time has passed (all of it when stopping) into
    // `items`, laid on the recording's time line. Called with the lock held.
    void releaseAudio(bool stopping, std::vector<Item>& items)
    {
        if (!timeline.hasStarted()) {
            if (stopping)
                pendingAudio.clear();
            return;
        }
        const double now = clock ? clock() : 0;
        while (!pendingAudio.empty()) {
            PendingAudio& pending = pendingAudio.front();
            const AudioSample& sample = pending.sample;
            const double end = sample.time + double(sample.frameCount()) / sample.sampleRate;
            if (!stopping && end > now)
                break;
            Item item;
            item.track = pending.track;
            item.channels = sample.channels;
            item.sampleRate = sample.sampleRate;
            item.samples = soundPlacements[size_t(pending.track)].place(sample, timeline);
            if (!item.samples.empty())
                items.push_back(std::move(item));
            pendingAudio.pop_front();
        }
    }

    std::unique_ptr<MovieWriter> makeWriter(Kind kind, QSize pictureSize, Error* error)
    {
        VideoSettings video;
        AudioSettings audio;
        QString file;
        ContainerType type;
        QList<int> channels;
        double fragmentInterval = 0;
        {
            std::lock_guard lock(mutex);
            fragmentInterval = movieFragmentInterval;
            video = videoSettings;
            audio = audioSettings;
            file = path;
            type = container;
            channels = audioTrackChannels;
            video.timeScale = pictureSlots.rate();
        }
        auto writer = std::make_unique<MovieWriter>(file, type);
        writer->setMovieFragmentInterval(fragmentInterval);
        if (kind == Kind::Movie) {
            if (pictureSize.isEmpty()) {
                setError(error, outputError(QStringLiteral("The recording has no picture")));
                return nullptr;
            }
            video.size = fitSize(pictureSize, video.size);
            if (!writer->addVideoTrack(video, error))
                return nullptr;
        }
        for (int count : channels) {
            AudioSettings track = audio;
            if (track.channels <= 0)
                track.channels = count > 0 ? count : 2;
            if (writer->addAudioTrack(track, error) < 0)
                return nullptr;
        }
        if (!writer->start(error))
            return nullptr;
        return writer;
    }
};

MovieFileOutput::MovieFileOutput(Kind kind) : m_kind(kind), d(std::make_shared<State>())
{
    d->audioSettings.channels = 0;
}

MovieFileOutput::~MovieFileOutput()
{
    finishAndWait();
}

bool MovieFileOutput::acceptsMediaType(MediaType type) const
{
    if (m_kind == Kind::Audio)
        return type == MediaType::Audio;
    return type == MediaType::Video || type == MediaType::Audio;
}

void MovieFileOutput::setVideoSettings(const VideoSettings& settings)
{
    std::lock_guard lock(d->mutex);
    d->videoSettings = settings;
}

VideoSettings MovieFileOutput::videoSettings() const
{
    std::lock_guard lock(d->mutex);
    return d->videoSettings;
}

void MovieFileOutput::setAudioSettings(const AudioSettings& settings)
{
    std::lock_guard lock(d->mutex);
    d->audioSettings = settings;
}

AudioSettings MovieFileOutput::audioSettings() const
{
    std::lock_guard lock(d->mutex);
    return d->audioSettings;
}

void MovieFileOutput::setMovieFragmentInterval(double seconds)
{
    std::lock_guard lock(d->mutex);
    d->movieFragmentInterval = seconds;
}

double MovieFileOutput::movieFragmentInterval() const
{
    std::lock_guard lock(d->mutex);
    return d->movieFragmentInterval;
}

void MovieFileOutput::startRecording(const QString& path, FinishHandler handler,
                                     std::optional<ContainerType> type)
{
    // A recording still running ends here, and its file is finished (with
    // its late sound) before this one starts.
    stopRecording();
    d->endWorker(false);
    QDir().mkpath(QFileInfo(path).absolutePath());
    const double now = sessionTime();
    bool hasPicture = false;
    QList<const CaptureConnection*> tracks;
    QList<int> channels;
    for (const CaptureConnectionPtr& connection : connections()) {
        if (connection->mediaType() == MediaType::Video)
            hasPicture = true;
        if (connection->mediaType() == MediaType::Audio) {
            tracks.append(connection.get());
            channels.append(int(connection->audioChannels().size()));
        }
    }
    {
        std::lock_guard lock(d->mutex);
        d->recording = true;
        d->finishing = true;
        d->path = path;
        d->container = type.value_or(m_kind == Kind::Audio ? ContainerType::M4A : containerTypeForPath(path));
        d->handler = std::move(handler);
        // A movie starts at its first picture; a sound file at once.
        d->timeline = RecordingTimeline();
        if (m_kind == Kind::Audio || !hasPicture)
            d->timeline.start(now);
        d->requestedAt = now;
        const double rate = d->videoSettings.expectedFrameRate > 0 ? d->videoSettings.expectedFrameRate : 30;
        d->pictureSlots = PictureSlots(std::max(1, int(std::lround(rate))));
        d->soundPlacements.assign(size_t(tracks.size()), SoundPlacement());
        d->audioTracks = tracks;
        d->audioTrackChannels = channels;
        d->written = 0;
        d->dropped = 0;
        d->duplicated = 0;
        d->queue.clear();
        d->queuedPictures = 0;
        d->pendingAudio.clear();
        d->soundReceivedUntil.assign(size_t(tracks.size()), -std::numeric_limits<double>::infinity());
        d->waitingForSound = false;
        d->clock = [this] {
            return sessionTime();
        };
    }
    d->worker = std::jthread([state = d, kind = m_kind](const std::stop_token& sourcesClosed) {
        state->run(kind, sourcesClosed);
    });
}

void MovieFileOutput::pauseRecording()
{
    const double now = sessionTime();
    std::lock_guard lock(d->mutex);
    if (d->recording)
        d->timeline.pause(now);
}

void MovieFileOutput::resumeRecording()
{
    const double now = sessionTime();
    std::lock_guard lock(d->mutex);
    if (d->recording)
        d->timeline.resume(now);
}

void MovieFileOutput::stopRecording()
{
    std::lock_guard lock(d->mutex);
    if (!d->recording)
        return;
    d->recording = false;
    d->timeline.stop(sessionTime());
    State::Item stop;
    stop.stop = true;
    d->push(std::move(stop));
}

void MovieFileOutput::finishAndWait()
{
    stopRecording();
    d->endWorker(true);
}

bool MovieFileOutput::isRecording() const
{
    std::lock_guard lock(d->mutex);
    return d->recording;
}

bool MovieFileOutput::isRecordingPaused() const
{
    std::lock_guard lock(d->mutex);
    return d->recording && d->timeline.isPaused();
}

double MovieFileOutput::recordedDuration() const
{
    std::lock_guard lock(d->mutex);
    if (m_kind == Kind::Movie && d->pictureSlots.lastSlot() >= 0)
        return double(d->pictureSlots.lastSlot() + 1) / d->pictureSlots.rate();
    return d->soundPlacements.empty() ? 0 : d->soundPlacements.front().placedSeconds();
}

QString MovieFileOutput::outputFilePath() const
{
    std::lock_guard lock(d->mutex);
    return d->path;
}

qint64 MovieFileOutput::framesWritten() const
{
    std::lock_guard lock(d->mutex);
    return d->written;
}

qint64 MovieFileOutput::framesDropped() const
{
    std::lock_guard lock(d->mutex);
    return d->dropped;
}

qint64 MovieFileOutput::framesDuplicated() const
{
    std::lock_guard lock(d->mutex);
    return d->duplicated;
}

void MovieFileOutput::sessionWillStop()
{
    finishAndWait();
}

void MovieFileOutput::handleVideo(const CaptureConnection&, const VideoSample& sample)
{
    if (m_kind != Kind::Movie || !sample.buffer)
        return;
    std::lock_guard lock(d->mutex);
    // Pictures taken before the stop still come in while the file waits
    // for its last sound.
    if (!(d->recording || d->waitingForSound) || sample.time < d->requestedAt)
        return;
    if (!d->timeline.hasStarted() && !d->timeline.isPaused())
        d->timeline.start(sample.time);
    const std::optional<double> mediaTime = d->timeline.mediaTime(sample.time);
    if (!mediaTime)
        return;
    if (d->queuedPictures >= kMaxQueuedPictures) {
        ++d->dropped;
        return;
    }
    const std::optional<PictureSlots::Placement> placement = d->pictureSlots.place(*mediaTime);
    if (!placement)
        return;
    State::Item item;
    item.pts = placement->slot;
    item.fillFrom = placement->repeatFrom;
    item.picture = encoderPicture(sample.buffer);
    d->push(std::move(item));
}

void MovieFileOutput::handleAudio(const CaptureConnection& connection, const AudioSample& sample)
{
    if (sample.channels <= 0 || sample.sampleRate <= 0 || sample.samples.empty())
        return;
    std::lock_guard lock(d->mutex);
    if (!d->recording && !d->waitingForSound)
        return;
    const int track = int(d->audioTracks.indexOf(&connection));
    if (track < 0)
        return;
    const double end = sample.time + double(sample.frameCount()) / sample.sampleRate;
    d->soundReceivedUntil[size_t(track)] = std::max(d->soundReceivedUntil[size_t(track)], end);
    d->pendingAudio.push_back({track, sample});
    // An encoder that was asleep looks at sound from now on.
    if (d->pendingAudio.size() == 1)
        d->wake.notify_one();
}

} // namespace platform::media
