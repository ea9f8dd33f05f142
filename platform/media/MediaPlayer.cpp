#include "platform/media/MediaPlayer.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Guarded.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/MediaDecoding.h"
#include "platform/media/MediaLog.h"
#include "platform/media/MediaProbe.h"
#include "platform/media/PacketQueue.h"
#include "platform/media/PictureQueue.h"
#include "platform/media/PlayerSound.h"
#include "platform/media/PlayerVideoDecoder.h"
#include "platform/media/Resampler.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

#include <QFileInfo>
#include <QMap>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace platform::media {

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr size_t kQueuedPictures = 4;
constexpr size_t kMaxQueuedBytes = 16 << 20;
constexpr auto kIdleWait = std::chrono::milliseconds(10);
// The main thread looks for the end when half the time left to it has
// passed (the clock may follow the sound rather than the wall), and at least
// this long apart.
constexpr double kEndCheckInterval = 0.01;

const QString kPlayerErrorDomain = QStringLiteral("MediaPlayer");

// Lets a thread with nothing to do sleep until another gives it something.
// Thread-safe.
class WakeSignal
{
public:
    void notify()
    {
        {
            std::lock_guard lock(m_mutex);
            m_pending = true;
        }
        m_changed.notify_one();
    }

    // Returns once notify() was called since the last wait, or after `most`.
    void wait(std::chrono::milliseconds most)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, most, [this] { return m_pending; });
        m_pending = false;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_pending = false;
};

// The first track of a kind (not a cover picture); -1 when there is none.
int firstTrack(const AVFormatContext* input, AVMediaType type)
{
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream* stream = input->streams[i];
        if (stream->codecpar->codec_type == type && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            return int(i);
    }
    return -1;
}

} // namespace

class MediaPlayer::Private : public std::enable_shared_from_this<MediaPlayer::Private>
{
public:
    // Where a seek stands, as the picture decoder sees it.
    struct SeekTarget
    {
        double time = 0;
        double toleranceBefore = 0;
        double toleranceAfter = 0;
    };

    struct Transport
    {
        double rate = 0;
        double anchorTime = 0; // the item time at anchorWall
        SteadyClock::time_point anchorWall = SteadyClock::now();
        int serial = 0;
        bool landed = true;
        SeekTarget target;
        double timeBeforeSeek = 0;
        std::function<void(bool)> completion;
        double endTime = kNaN;
        bool atEnd = false;
        float volume = 1;
        bool muted = false;
    };

    struct Observer
    {
        double interval = 0;
        TimeObserver block;
    };

    MediaPlayer* owner = nullptr;
    QString path;
    Threading threading;
    Status status = Status::Failed;
    Error error;

    InputFormatPtr input;
    double duration = kNaN;
    double origin = 0; // the file's first time, item time 0
    int videoIndex = -1;
    int audioIndex = -1;
    std::unique_ptr<PlayerVideoDecoder> videoDecoder;
    CodecContextPtr audioDecoder;
    QSize naturalSize;
    QTransform transform;
    double frameRate = 0;

    std::unique_ptr<PlayerSound> sound;
    AudioMixPtr audioMix; // main thread
    bool soundPlays = false;
    PacketQueue videoPackets;
    PacketQueue audioPackets;
    PictureQueue pictures{kQueuedPictures};

    Guarded<Transport> transport;
    Guarded<QSize> outputSize;
    std::atomic<bool> outputSizeChanged{false};
    // A seek the demuxing thread has yet to make: its serial and time.
    Guarded<std::optional<std::pair<int, double>>> pendingSeek;

    // Wakes the demuxing thread while its queues are full or it has read
    // to the end.
    WakeSignal demuxWake;
    std::atomic<bool> stopping{false};
    std::vector<std::jthread> threads;

    QMap<int, Observer> observers; // main thread
    int nextObserverToken = 1;
    // Moves on with every end check scheduled, which cancels the earlier
    // ones (main thread).
    uint64_t endCheckGeneration = 0;

    void open();
    void startThreads();
    void stop();

    double clock() const;
    double endTime(const Transport& transport) const;
    double clampTime(double time, const Transport& transport) const;

    void seek(double time, double toleranceBefore, double toleranceAfter,
              std::function<void(bool)> completion);
    void land(int serial, double time);
    void applyRate(double rate);
    void applyGain();
    void scheduleEndCheck();
    void checkEnd();
    void scheduleObserver(int token);

    void demuxLoop();
    void videoLoop();
    void audioLoop();

    bool shouldStop() const { return stopping.load(); }
};

void MediaPlayer::Private::open()
{
    const auto fail = [this](int code, const QString& message) {
        error = Error::make(kPlayerErrorDomain, code, message);
        input.reset();
    };
    if (!QFileInfo(path).isFile()) {
        fail(1, QStringLiteral("There is no file at \"%1\"").arg(path));
        return;
    }
    MediaInputOptions options;
    options.fileProtocolOnly = true;
    options.interruptCallback = [](void* self) {
        return static_cast<Private*>(self)->shouldStop() ? 1 : 0;
    };
    options.interruptOpaque = this;
    // A file just probed (as opening it in the program does) is not read again.
    input = MediaProbe::takeOpenedInput(path);
    if (input)
        input->interrupt_callback = {options.interruptCallback, options.interruptOpaque};
    else
        input = openMediaInput(path, kPlayerErrorDomain, &error, options);
    if (!input)
        return;
    if (!isPlayerFormat(input.get())) {
        fail(2, QStringLiteral("\"%1\" is not a kind of file the player opens (%2)")
                    .arg(path, QString::fromUtf8(input->iformat->name)));
        return;
    }
    origin = input->start_time != AV_NOPTS_VALUE ? double(input->start_time) / AV_TIME_BASE : 0;
    if (input->duration > 0)
        duration = double(input->duration) / AV_TIME_BASE;

    videoIndex = firstTrack(input.get(), AVMEDIA_TYPE_VIDEO);
    if (videoIndex >= 0) {
        const AVStream* stream = input->streams[videoIndex];
        videoDecoder = PlayerVideoDecoder::open(stream);
        if (videoDecoder) {
            naturalSize = QSize(stream->codecpar->width, stream->codecpar->height);
            transform = displayTransform(stream);
            const AVRational rate =
                stream->avg_frame_rate.num ? stream->avg_frame_rate : stream->r_frame_rate;
            frameRate = rate.den ? av_q2d(rate) : 0;
        } else {
            qCWarning(lcMedia) << "the player cannot decode the pictures of" << path;
            videoIndex = -1;
        }
    }
    audioIndex = firstTrack(input.get(), AVMEDIA_TYPE_AUDIO);
    if (audioIndex >= 0) {
        audioDecoder = openStreamDecoder(input->streams[audioIndex]);
        if (!audioDecoder) {
            qCWarning(lcMedia) << "the player cannot decode the sound of" << path;
            audioIndex = -1;
        }
    }
    if (videoIndex < 0 && audioIndex < 0) {
        fail(3, QStringLiteral("\"%1\" has nothing the player can play").arg(path));
        return;
    }
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        if (int(i) != videoIndex && int(i) != audioIndex)
            input->streams[i]->discard = AVDISCARD_ALL;
    }
    if (audioIndex >= 0) {
        const int channels = std::clamp(audioDecoder->ch_layout.nb_channels, 1, 2);
        sound = std::make_unique<PlayerSound>(audioDecoder->sample_rate, channels);
        Error soundError;
        soundPlays = sound->start(&soundError);
        if (!soundPlays)
            qCWarning(lcMedia) << "the player plays without sound:" << soundError.message();
    }
    status = Status::ReadyToPlay;
}

void MediaPlayer::Private::startThreads()
{
    videoPackets.setTakenHandler([this] { demuxWake.notify(); });
    audioPackets.setTakenHandler([this] { demuxWake.notify(); });
    threads.emplace_back([this] { demuxLoop(); });
    if (videoIndex >= 0)
        threads.emplace_back([this] { videoLoop(); });
    if (audioIndex >= 0)
        threads.emplace_back([this] { audioLoop(); });
}

void MediaPlayer::Private::stop()
{
    stopping = true;
    demuxWake.notify();
    threads.clear(); // joins
    soundPlays = false;
    sound.reset();
    // Work already queued to the main thread may still run (a block that
    // destroyed the player holds on to it): it finds nothing more to do.
    observers.clear();
}

double MediaPlayer::Private::endTime(const Transport& t) const
{
    if (!std::isnan(t.endTime) && (std::isnan(duration) || t.endTime < duration))
        return t.endTime;
    return duration;
}

double MediaPlayer::Private::clampTime(double time, const Transport& t) const
{
    const double end = endTime(t);
    if (!std::isnan(end))
        time = std::min(time, end);
    return std::max(time, 0.0);
}

double MediaPlayer::Private::clock() const
{
    // Only what the clock reads is copied: copying the seek's completion
    // could allocate, and the sound thread reads the clock too.
    const Transport t = transport.with([](const Transport& now) {
        Transport copy;
        copy.rate = now.rate;
        copy.anchorTime = now.anchorTime;
        copy.anchorWall = now.anchorWall;
        copy.landed = now.landed;
        copy.atEnd = now.atEnd;
        copy.endTime = now.endTime;
        return copy;
    });
    if (!t.landed || t.atEnd || !(t.rate > 0))
        return clampTime(t.anchorTime, t);
    if (soundPlays) {
        const std::optional<double> heard = sound->heardTime();
        return clampTime(heard ? *heard : t.anchorTime, t);
    }
    const double elapsed = std::chrono::duration<double>(SteadyClock::now() - t.anchorWall).count();
    return clampTime(t.anchorTime + elapsed * t.rate, t);
}

void MediaPlayer::Private::seek(double time, double toleranceBefore, double toleranceAfter,
                                std::function<void(bool)> completion)
{
    const double before = clock();
    if (std::isnan(time))
        time = 0;
    time = std::max(0.0, std::isnan(duration) ? time : std::min(time, duration));
    std::function<void(bool)> replaced;
    double rate = 0;
    const int serial = transport.with([&](Transport& t) {
        rate = t.rate;
        replaced = std::move(t.completion);
        t.completion = std::move(completion);
        t.landed = false;
        t.atEnd = false;
        t.anchorTime = time;
        t.timeBeforeSeek = before;
        t.target = {time, std::max(0.0, toleranceBefore), std::max(0.0, toleranceAfter)};
        return ++t.serial;
    });
    if (replaced)
        Dispatch::main()->async([replaced] { replaced(false); });
    pictures.restart(serial);
    if (sound) {
        sound->restart(serial);
        // Playing on from where the end held it.
        sound->play(rate);
    }
    pendingSeek.with([&](auto& pending) { pending = std::pair(serial, time); });
    demuxWake.notify();
}

void MediaPlayer::Private::land(int serial, double time)
{
    std::function<void(bool)> completion;
    bool jumped = false;
    double rate = 0;
    const bool landsNow = transport.with([&](Transport& t) {
        if (serial != t.serial || t.landed)
            return false;
        t.landed = true;
        t.anchorTime = time;
        t.anchorWall = SteadyClock::now();
        completion = std::move(t.completion);
        jumped = std::abs(time - t.timeBeforeSeek) > 1e-9;
        rate = t.rate;
        return true;
    });
    if (!landsNow)
        return;
    if (sound)
        sound->land(serial, time);
    Dispatch::main()->async([weak = weak_from_this(), completion = std::move(completion), jumped, rate] {
        const auto self = weak.lock();
        if (!self)
            return;
        if (completion)
            completion(true);
        if (self->shouldStop())
            return;
        if (jumped)
            NotificationCenter::defaultCenter().postNotificationName(kTimeJumpedNotification, self->owner);
        if (rate > 0)
            self->scheduleEndCheck();
    });
}

void MediaPlayer::Private::applyRate(double rate)
{
    const double now = clock();
    const bool atEnd = transport.with([](const Transport& t) { return t.atEnd; });
    const double soundEnds = sound ? sound->play(atEnd ? 0 : rate) : now;
    transport.with([&](Transport& t) {
        // Paused, the clock holds where the sound stops.
        const bool holdsWithSound = soundPlays && t.landed && !t.atEnd && !(rate > 0);
        t.anchorTime = holdsWithSound ? clampTime(soundEnds, t) : now;
        t.anchorWall = SteadyClock::now();
        t.rate = rate;
    });
    if (rate > 0)
        scheduleEndCheck();
}

void MediaPlayer::Private::applyGain()
{
    const float gain = transport.with([](const Transport& t) { return t.muted ? 0.0f : t.volume; });
    if (sound)
        sound->setGain(gain);
}

void MediaPlayer::Private::scheduleEndCheck()
{
    double rate = 0;
    double end = kNaN;
    double wallTime = 0;
    transport.with([&](const Transport& t) {
        rate = t.rate;
        end = endTime(t);
        wallTime =
            t.anchorTime + std::chrono::duration<double>(SteadyClock::now() - t.anchorWall).count() * t.rate;
    });
    if (!(rate > 0))
        return;
    // The sound's clock lags behind a seek for a moment: whichever of it and
    // the wall's reckoning is nearer the end counts.
    const double left = std::isnan(end) ? 0 : (end - std::max(clock(), wallTime)) / rate;
    const uint64_t generation = ++endCheckGeneration;
    Dispatch::main()->after(std::max(kEndCheckInterval, left / 2), [weak = weak_from_this(), generation] {
        const auto self = weak.lock();
        if (self && !self->shouldStop() && self->endCheckGeneration == generation)
            self->checkEnd();
    });
}

void MediaPlayer::Private::checkEnd()
{
    const double now = clock();
    bool playing = false;
    bool ended = false;
    transport.with([&](Transport& t) {
        playing = t.rate > 0 && !t.atEnd;
        const double end = endTime(t);
        if (playing && t.landed && !std::isnan(end) && now >= end - 1e-4) {
            t.atEnd = true;
            t.rate = 0;
            t.anchorTime = end;
            ended = true;
        }
    });
    if (ended) {
        if (sound)
            sound->play(0);
        NotificationCenter::defaultCenter().postNotificationName(kDidPlayToEndTimeNotification, owner);
    } else if (playing) {
        scheduleEndCheck();
    }
}

void MediaPlayer::Private::scheduleObserver(int token)
{
    const auto found = observers.constFind(token);
    if (found == observers.constEnd())
        return;
    Dispatch::main()->after(found->interval, [weak = weak_from_this(), token] {
        const auto self = weak.lock();
        if (!self || !self->observers.contains(token))
            return;
        // A copy: the block may remove itself.
        const TimeObserver block = self->observers.value(token).block;
        block(self->clock());
        self->scheduleObserver(token);
    });
}

void MediaPlayer::Private::demuxLoop()
{
    const PacketPtr packet(av_packet_alloc());
    bool ended = false;
    int serial = 0;
    while (!shouldStop()) {
        const std::optional<std::pair<int, double>> seekTo =
            pendingSeek.with([](auto& pending) { return std::exchange(pending, std::nullopt); });
        if (seekTo) {
            serial = seekTo->first;
            const auto timestamp = int64_t((seekTo->second + origin) * AV_TIME_BASE);
            if (avformat_seek_file(input.get(), -1, INT64_MIN, timestamp, timestamp, 0) < 0)
                avformat_seek_file(input.get(), -1, INT64_MIN, timestamp, INT64_MAX, 0);
            videoPackets.flush(serial);
            audioPackets.flush(serial);
            ended = false;
            if (videoIndex < 0)
                land(serial, seekTo->second);
        }
        const bool full =
            videoPackets.bytes() + audioPackets.bytes() > kMaxQueuedBytes ||
            ((videoIndex < 0 || videoPackets.hasEnough()) && (audioIndex < 0 || audioPackets.hasEnough()));
        if (ended || full) {
            if (threading.readerRests)
                threading.readerRests();
            demuxWake.wait(threading.readerRest);
            continue;
        }
        const int result = av_read_frame(input.get(), packet.get());
        if (result == AVERROR(EAGAIN))
            continue;
        if (result < 0) {
            // The end, or a file that breaks off: either way its tracks end here.
            ended = true;
            videoPackets.putEnd(serial);
            audioPackets.putEnd(serial);
            continue;
        }
        PacketPtr owned(av_packet_alloc());
        av_packet_move_ref(owned.get(), packet.get());
        if (owned->stream_index == videoIndex)
            videoPackets.put(std::move(owned), serial);
        else if (owned->stream_index == audioIndex)
            audioPackets.put(std::move(owned), serial);
    }
}

void MediaPlayer::Private::videoLoop()
{
    const AVStream* stream = input->streams[videoIndex];
    PlayerVideoDecoder& decoder = *videoDecoder;
    PictureScaler scaler(PictureScaler::Quality::Fast);
    const auto scale = [&scaler](const AVFrame* frame, QSize size) {
        return scaler.scale(frame, size);
    };
    const auto currentSize = [this] {
        return outputSize.copy();
    };
    const auto housekeeping = [&] {
        pictures.prune(clock());
        if (outputSizeChanged.exchange(false))
            pictures.rescale(currentSize(), scale);
    };
    const double frameStep = frameRate > 0 ? 1.0 / frameRate : 1.0 / 30;

    int serial = 0;
    std::optional<SeekTarget> seeking; // set until the seek of `serial` lands
    bool firstAfterSeek = false;
    FramePtr held; // the latest picture at or before the target
    double heldTime = 0;
    double lastTime = -frameStep;

    const auto deliver = [&](AVFrame* frame, double time) {
        PictureQueue::Picture picture;
        picture.time = time;
        picture.serial = serial;
        picture.buffer = scaler.scale(frame, currentSize());
        picture.source.reset(av_frame_clone(frame));
        return picture.buffer &&
               pictures.push(std::move(picture), housekeeping, [this] { return shouldStop(); });
    };
    const auto onFrame = [&](AVFrame* frame) {
        double time = frameSeconds(stream, frame, origin);
        if (std::isnan(time))
            time = lastTime + frameStep;
        lastTime = time;
        if (!seeking)
            return deliver(frame, time);
        const SeekTarget target = *seeking;
        if (firstAfterSeek && time >= target.time - target.toleranceBefore &&
            time <= target.time + target.toleranceAfter) {
            // The picture is out before the seek reports that it is done.
            seeking.reset();
            const bool delivered = deliver(frame, time);
            land(serial, time);
            return delivered;
        }
        firstAfterSeek = false;
        if (time <= target.time + 1e-4) {
            held.reset(av_frame_clone(frame));
            heldTime = time;
            return true;
        }
        seeking.reset();
        const bool delivered = !held || deliver(held.get(), heldTime);
        held.reset();
        land(serial, target.time);
        return delivered && deliver(frame, time);
    };

    while (!shouldStop()) {
        housekeeping();
        std::optional<PacketQueue::Item> item = videoPackets.take(kIdleWait);
        if (!item)
            continue;
        if (item->isFlush) {
            decoder.flush();
            serial = item->serial;
            held.reset();
            lastTime = -frameStep;
            seeking = transport.with([](const Transport& t) { return t.target; });
            firstAfterSeek = true;
            continue;
        }
        // The lean decoder keeps up with play at the track's own pace.
        const double rate = transport.with([](const Transport& t) { return t.rate; });
        decoder.decode(item->packet.get(), !seeking && rate > 0 && rate <= 1, onFrame);
        if (threading.packetDecoded)
            threading.packetDecoded(serial, decoder.decodesThreaded());
        if (!item->packet) {
            // The end of the track: a seek past the last picture lands on it.
            if (held)
                deliver(held.get(), heldTime);
            held.reset();
            if (seeking) {
                const double target = seeking->time;
                seeking.reset();
                land(serial, target);
            }
        }
    }
}

void MediaPlayer::Private::audioLoop()
{
    const AVStream* stream = input->streams[audioIndex];
    AVCodecContext* decoder = audioDecoder.get();
    const FramePtr scratch(av_frame_alloc());
    SwrContextPtr resampler;
    const int channels = sound->channels();
    const int rate = sound->sampleRate();
    int serial = 0;
    double nextTime = 0;

    const auto onFrame = [&](AVFrame* frame) {
        if (!resampler) {
            resampler =
                makeResampler(std::max(1, frame->ch_layout.nb_channels), AVSampleFormat(frame->format),
                              frame->sample_rate, channels, AV_SAMPLE_FMT_FLT, rate);
            if (!resampler)
                return false;
        }
        PlayerSound::Block block;
        block.serial = serial;
        const double time = frameSeconds(stream, frame, origin);
        block.time = std::isnan(time) ? nextTime : time;
        const int capacity = swr_get_out_samples(resampler.get(), frame->nb_samples);
        block.samples.resize(size_t(std::max(0, capacity) * channels));
        auto* out = reinterpret_cast<uint8_t*>(block.samples.data());
        const int converted =
            swr_convert(resampler.get(), &out, capacity, const_cast<const uint8_t**>(frame->extended_data),
                        frame->nb_samples);
        if (converted <= 0)
            return true;
        block.samples.resize(size_t(converted * channels));
        nextTime = block.time + double(converted) / rate;
        return sound->push(std::move(block), [this] { return shouldStop(); });
    };

    while (!shouldStop()) {
        std::optional<PacketQueue::Item> item = audioPackets.take(kIdleWait);
        if (!item)
            continue;
        if (item->isFlush) {
            avcodec_flush_buffers(decoder);
            resampler.reset();
            serial = item->serial;
            continue;
        }
        decodePacket(decoder, item->packet.get(), scratch.get(), onFrame);
        if (!item->packet) {
            sound->finish(serial);
            avcodec_flush_buffers(decoder);
        }
    }
}

bool MediaPlayer::opensFormat(const QString& formatName)
{
    return isPlayerFormat(formatName.toUtf8());
}

MediaPlayer::MediaPlayer(const QString& path) : MediaPlayer(path, Threading()) {}

MediaPlayer::MediaPlayer(const QString& path, Threading threading) : d(std::make_shared<Private>())
{
    d->owner = this;
    d->path = path;
    d->threading = std::move(threading);
    d->open();
    if (d->status == Status::ReadyToPlay)
        d->startThreads();
}

MediaPlayer::~MediaPlayer()
{
    d->stop();
}

MediaPlayer::Status MediaPlayer::status() const
{
    return d->status;
}

Error MediaPlayer::error() const
{
    return d->error;
}

double MediaPlayer::duration() const
{
    return d->duration;
}

bool MediaPlayer::hasVideo() const
{
    return d->videoIndex >= 0;
}

bool MediaPlayer::hasAudio() const
{
    return d->audioIndex >= 0;
}

QSize MediaPlayer::naturalSize() const
{
    return d->naturalSize;
}

QTransform MediaPlayer::preferredTransform() const
{
    return d->transform;
}

double MediaPlayer::nominalFrameRate() const
{
    return d->frameRate;
}

double MediaPlayer::rate() const
{
    return d->transport.with([](const Private::Transport& t) { return t.rate; });
}

void MediaPlayer::setRate(double rate)
{
    if (d->status != Status::ReadyToPlay || std::isnan(rate))
        return;
    d->applyRate(rate);
}

float MediaPlayer::volume() const
{
    return d->transport.with([](const Private::Transport& t) { return t.volume; });
}

void MediaPlayer::setVolume(float volume)
{
    d->transport.with([&](Private::Transport& t) { t.volume = std::clamp(volume, 0.0f, 1.0f); });
    d->applyGain();
}

bool MediaPlayer::isMuted() const
{
    return d->transport.with([](const Private::Transport& t) { return t.muted; });
}

void MediaPlayer::setMuted(bool muted)
{
    d->transport.with([&](Private::Transport& t) { t.muted = muted; });
    d->applyGain();
}

double MediaPlayer::forwardPlaybackEndTime() const
{
    return d->transport.with([](const Private::Transport& t) { return t.endTime; });
}

void MediaPlayer::setForwardPlaybackEndTime(double time)
{
    d->transport.with([&](Private::Transport& t) { t.endTime = time; });
    if (d->sound)
        d->sound->setEndTime(time);
    // A nearer end is looked for sooner than the one before it was.
    d->scheduleEndCheck();
}

double MediaPlayer::currentTime() const
{
    if (d->status != Status::ReadyToPlay)
        return kNaN;
    return d->clock();
}

void MediaPlayer::seek(double time, double toleranceBefore, double toleranceAfter,
                       std::function<void(bool finished)> completion)
{
    if (d->status != Status::ReadyToPlay) {
        if (completion)
            Dispatch::main()->async([completion] { completion(false); });
        return;
    }
    d->seek(time, toleranceBefore, toleranceAfter, std::move(completion));
}

int MediaPlayer::addPeriodicTimeObserver(double interval, TimeObserver block)
{
    if (!block || !(interval > 0))
        return 0;
    const int token = d->nextObserverToken++;
    d->observers.insert(token, {interval, std::move(block)});
    d->scheduleObserver(token);
    return token;
}

void MediaPlayer::removeTimeObserver(int token)
{
    d->observers.remove(token);
}

void MediaPlayer::setVideoOutputSize(QSize size)
{
    const bool changed =
        d->outputSize.with([&](QSize& current) { return std::exchange(current, size) != size; });
    if (changed)
        d->outputSizeChanged = true;
}

bool MediaPlayer::hasNewPixelBufferForItemTime(double itemTime) const
{
    return d->pictures.hasNewPictureForTime(itemTime);
}

PixelBufferPtr MediaPlayer::copyPixelBufferForItemTime(double itemTime, double* displayTime)
{
    return d->pictures.copyPictureForTime(itemTime, displayTime);
}

AudioMixPtr MediaPlayer::audioMix() const
{
    return d->audioMix;
}

void MediaPlayer::setAudioMix(AudioMixPtr mix)
{
    d->audioMix = std::move(mix);
    if (d->sound)
        d->sound->setTap(d->audioMix ? d->audioMix->tap : AudioTap());
}

} // namespace platform::media
