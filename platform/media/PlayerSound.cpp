#include "platform/media/PlayerSound.h"

#include "platform/audio/AudioStream.h"

#include <soundtouch/SoundTouch.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <limits>
#include <mutex>

namespace platform::media {

namespace {

constexpr double kNoTime = std::numeric_limits<double>::quiet_NaN();

// A run of written frames and the item time they carry: the first frame's
// time (NaN when unknown) and how fast the time moves per frame played.
struct SoundSegment
{
    int64_t start = 0;
    int64_t frames = 0;
    double time = kNoTime;
    double rate = 0;
};

} // namespace

struct PlayerSound::State
{
    std::mutex mutex;
    std::condition_variable space;

    // Guarded by `mutex`.
    int serial = 0;
    bool landed = true;
    bool finished = false;   // the decoder delivered the whole track
    bool reachedEnd = false; // the end time held sound back
    std::deque<Block> blocks;
    int64_t blockOffset = 0; // frames of the front block already taken
    int64_t queuedFrames = 0;
    double nextTime = 0;  // item time of the next frame taken from the blocks
    double tempoRate = 1; // the last positive rate
    bool holding = true;  // paused: silence, the time held
    double endTime = kNoTime;
    soundtouch::SoundTouch tempo;
    bool tempoActive = false;
    double tempoSetting = 0;
    double tempoTime = 0; // item time of the next frame out of the tempo change
    std::deque<SoundSegment> segments;
    int64_t written = 0;
    // The stream's played frames as last asked, and when (asking on every
    // read would contend for the sound server's lock).
    std::optional<int64_t> played;
    std::chrono::steady_clock::time_point playedAsked;

    // The sound server's thread only.
    std::vector<float> tempoInput;
    std::vector<float> planar;
    std::vector<float> sourceScratch;
    std::vector<float*> pointers;

    std::atomic<float> gain{1};
    std::mutex tapMutex;
    AudioTap tap; // guarded by tapMutex

    std::unique_ptr<audio::PlaybackStream> stream;

    State(int sampleRate, int channels) : sampleRate(sampleRate), channels(channels) {}
    const int sampleRate;
    const int channels;

    // The functions below run with `mutex` held.

    // Fills `out` with `frames` frames: queued sound at the current tempo,
    // then silence, and notes the item times they carry.
    void produce(float* out, int64_t frames)
    {
        int64_t got = 0;
        double time = kNoTime;
        const bool sounding = landed && !holding;
        if (sounding && tempoRate == 1.0) {
            tempoActive = false;
            got = take(out, frames, &time);
        } else if (sounding) {
            if (!tempoActive) {
                tempo.clear();
                tempoActive = true;
                tempoTime = nextTime;
            }
            if (tempoSetting != tempoRate) {
                tempo.setTempo(tempoRate);
                tempoSetting = tempoRate;
            }
            tempoInput.resize(size_t(kMaxTapFrames * channels));
            while (int64_t(tempo.numSamples()) < frames) {
                double ignored;
                const int64_t taken = take(tempoInput.data(), kMaxTapFrames, &ignored);
                if (taken == 0)
                    break;
                tempo.putSamples(tempoInput.data(), uint(taken));
            }
            // Each frame out of the tempo change stands for `tempoRate` frames in.
            got = tempo.receiveSamples(out, uint(frames));
            time = tempoTime;
            tempoTime += double(got) / sampleRate * tempoRate;
        }
        if (got > 0)
            addSegment(got, time, tempoRate);
        if (got == frames)
            return;
        std::fill(out + got * channels, out + frames * channels, 0.0f);
        const int64_t silent = frames - got;
        double& outputTime = tempoActive ? tempoTime : nextTime;
        if (!landed) {
            addSegment(silent, kNoTime, 0);
        } else if (!holding && (reachedEnd || (finished && blocks.empty()))) {
            // Past the end the time moves on, so that the clock gets there.
            addSegment(silent, outputTime, tempoRate);
            outputTime += double(silent) / sampleRate * tempoRate;
        } else {
            addSegment(silent, outputTime, 0);
        }
    }

    // Takes up to `capacity` frames of queued sound from `nextTime` on and
    // short of `endTime`; `firstTime` gets the time of the first.
    int64_t take(float* out, int64_t capacity, double* firstTime)
    {
        int64_t copied = 0;
        while (copied < capacity && !blocks.empty()) {
            const Block& block = blocks.front();
            const auto total = int64_t(block.samples.size()) / channels;
            const double start = block.time + double(blockOffset) / sampleRate;
            // Sound before the landing time (from the key frame a seek went to) is skipped.
            const double late = (nextTime - start) * sampleRate;
            int64_t count = total - blockOffset;
            if (copied == 0 && late >= 2) {
                count = std::min(count, int64_t(late));
                blockOffset += count;
                queuedFrames -= count;
            } else {
                if (!std::isnan(endTime)) {
                    const auto allowed = int64_t(std::ceil((endTime - start) * sampleRate - 0.5));
                    if (allowed <= 0) {
                        reachedEnd = true;
                        break;
                    }
                    count = std::min(count, allowed);
                }
                count = std::min(count, capacity - copied);
                if (copied == 0)
                    *firstTime = start;
                std::memcpy(out + copied * channels, block.samples.data() + blockOffset * channels,
                            size_t(count * channels) * sizeof(float));
                blockOffset += count;
                queuedFrames -= count;
                copied += count;
                nextTime = start + double(count) / sampleRate;
            }
            if (blockOffset >= total) {
                blocks.pop_front();
                blockOffset = 0;
            }
        }
        if (copied > 0)
            space.notify_all();
        return copied;
    }

    void addSegment(int64_t frames, double time, double rate)
    {
        static constexpr size_t kMaxSegments = 4096;
        if (!segments.empty()) {
            SoundSegment& last = segments.back();
            const double lastEnd = last.time + double(last.frames) / sampleRate * last.rate;
            const bool bothUnknown = std::isnan(last.time) && std::isnan(time);
            if (last.rate == rate && (bothUnknown || std::abs(lastEnd - time) < 1e-6)) {
                last.frames += frames;
                written += frames;
                return;
            }
        }
        segments.push_back({written, frames, time, rate});
        written += frames;
        if (segments.size() > kMaxSegments)
            segments.pop_front();
    }

    // Asks the tap for a piece of interleaved sound, handing it the queued
    // sound as separate channels whenever it pulls. Runs with `tapMutex` held.
    void runTap(float* interleaved, int frames)
    {
        planar.resize(size_t(frames * channels));
        pointers.resize(size_t(channels));
        for (int c = 0; c < channels; ++c)
            pointers[size_t(c)] = planar.data() + c * frames;
        const SourceAudio source = [this](float* const* into, int wanted) {
            wanted = std::clamp(wanted, 0, kMaxTapFrames);
            sourceScratch.resize(size_t(wanted * channels));
            {
                std::lock_guard lock(mutex);
                produce(sourceScratch.data(), wanted);
            }
            for (int c = 0; c < channels; ++c) {
                for (int f = 0; f < wanted; ++f)
                    into[c][f] = sourceScratch[size_t(f * channels + c)];
            }
            return wanted;
        };
        const int delivered = std::clamp(tap(pointers.data(), channels, frames, source), 0, frames);
        for (int c = 0; c < channels; ++c) {
            for (int f = 0; f < delivered; ++f)
                interleaved[f * channels + c] = pointers[size_t(c)][f];
        }
        std::fill(interleaved + delivered * channels, interleaved + frames * channels, 0.0f);
    }
};

PlayerSound::PlayerSound(int sampleRate, int channels)
    : m_sampleRate(sampleRate), m_channels(channels), d(std::make_unique<State>(sampleRate, channels))
{
    d->tempo.setSampleRate(uint(sampleRate));
    d->tempo.setChannels(uint(channels));
    d->stream = std::make_unique<audio::PlaybackStream>(
        QString(), audio::StreamFormat{audio::SampleFormat::Float32, uint32_t(sampleRate), uint8_t(channels)},
        [this](void* data, size_t bytes) { fill(data, bytes); });
}

PlayerSound::~PlayerSound()
{
    d->stream->stop();
}

bool PlayerSound::start(Error* error)
{
    return d->stream->start(error);
}

bool PlayerSound::isRunning() const
{
    return d->stream->isRunning();
}

bool PlayerSound::push(Block block, const std::function<bool()>& stop)
{
    const auto frames = int64_t(block.samples.size()) / m_channels;
    std::unique_lock lock(d->mutex);
    while (d->queuedFrames >= m_sampleRate && block.serial == d->serial) {
        if (stop())
            return false;
        d->space.wait_for(lock, std::chrono::milliseconds(10));
    }
    if (block.serial != d->serial)
        return false;
    d->queuedFrames += frames;
    d->blocks.push_back(std::move(block));
    return true;
}

void PlayerSound::finish(int serial)
{
    std::lock_guard lock(d->mutex);
    if (serial == d->serial)
        d->finished = true;
}

void PlayerSound::restart(int serial)
{
    d->stream->flush([&] {
        std::lock_guard lock(d->mutex);
        d->serial = serial;
        d->landed = false;
        d->finished = false;
        d->reachedEnd = false;
        d->blocks.clear();
        d->blockOffset = 0;
        d->queuedFrames = 0;
        d->tempoActive = false;
        d->segments.clear();
        d->written = 0;
        d->played.reset();
        d->space.notify_all();
    });
}

void PlayerSound::land(int serial, double time)
{
    std::lock_guard lock(d->mutex);
    if (serial != d->serial)
        return;
    d->landed = true;
    d->nextTime = time;
}

double PlayerSound::play(double rate)
{
    std::lock_guard lock(d->mutex);
    d->holding = !(rate > 0);
    if (rate > 0)
        d->tempoRate = rate;
    return d->tempoActive ? d->tempoTime : d->nextTime;
}

void PlayerSound::setGain(float gain)
{
    d->gain = gain;
}

void PlayerSound::setEndTime(double time)
{
    std::lock_guard lock(d->mutex);
    d->endTime = time;
    d->reachedEnd = false;
}

void PlayerSound::setTap(AudioTap tap)
{
    std::lock_guard lock(d->tapMutex);
    d->tap = std::move(tap);
}

std::optional<double> PlayerSound::heardTime() const
{
    std::lock_guard lock(d->mutex);
    if (!d->played)
        return std::nullopt;
    int64_t played = *d->played;
    const double since =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - d->playedAsked).count();
    played = std::min(d->written, played + int64_t(since * m_sampleRate));
    for (auto segment = d->segments.rbegin(); segment != d->segments.rend(); ++segment) {
        if (segment->start > played)
            continue;
        if (std::isnan(segment->time))
            return std::nullopt;
        const int64_t into = std::min(played - segment->start, segment->frames);
        return segment->time + double(into) / m_sampleRate * segment->rate;
    }
    return std::nullopt;
}

void PlayerSound::notePlayed()
{
    const std::optional<int64_t> played = d->stream->playedFrames();
    std::lock_guard lock(d->mutex);
    d->played = played;
    d->playedAsked = std::chrono::steady_clock::now();
}

void PlayerSound::fill(void* data, size_t bytes)
{
    auto* out = static_cast<float*>(data);
    const auto frames = int64_t(bytes / sizeof(float)) / m_channels;
    notePlayed();
    {
        std::lock_guard tapLock(d->tapMutex);
        for (int64_t done = 0; done < frames;) {
            const int64_t piece = std::min<int64_t>(kMaxTapFrames, frames - done);
            float* const pieceOut = out + done * m_channels;
            if (d->tap) {
                d->runTap(pieceOut, int(piece));
            } else {
                std::lock_guard lock(d->mutex);
                d->produce(pieceOut, piece);
            }
            done += piece;
        }
    }
    const float gain = d->gain;
    if (gain != 1.0f)
        std::transform(out, out + frames * m_channels, out, [gain](float v) { return v * gain; });
}

} // namespace platform::media
