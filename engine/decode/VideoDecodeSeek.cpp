#include "engine/decode/VideoDecode.h"

#include "engine/decode/CodecNumbers.h"
#include "engine/decode/DecodeLog.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <soundtouch/SoundTouch.h>

#include <chrono>
#include <cmath>

namespace engine {

namespace {

// A fast seek to a target this close to the current frame keeps the
// picture as it is.
constexpr double kSeekStayDistance = 0.2;
// An accurate seek this little ahead decodes on instead of repositioning.
constexpr double kDecodeOnDistance = 3.0;
// Sound this close to the target stays.
constexpr double kAudioStayDistance = 0.01;
constexpr int kRepositionAttempts = 8;
constexpr double kSeekTimeSlack = 1e-5;
// In frames: far above the rounding of a time held in a float over hours of
// frames, far below a frame.
constexpr double kFrameCountSlack = 0.01;

// Sets a flag for as long as it lives.
class ScopedFlag
{
public:
    explicit ScopedFlag(std::atomic<bool>& flag) : m_flag(flag) { m_flag = true; }
    ~ScopedFlag() { m_flag = false; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    std::atomic<bool>& m_flag;
};

} // namespace

// ---- The video reader --------------------------------------------------

bool VideoDecode::claimVideo(bool ignoreStop)
{
    std::unique_lock lock(m_videoBusyMutex);
    m_videoBusyChanged.wait(lock, [&] { return !m_videoBusy || (!ignoreStop && m_stopRequested); });
    if (m_videoBusy)
        return false;
    m_videoBusy = true;
    return true;
}

bool VideoDecode::tryClaimVideo()
{
    const std::lock_guard lock(m_videoBusyMutex);
    if (m_videoBusy)
        return false;
    m_videoBusy = true;
    return true;
}

void VideoDecode::releaseVideo()
{
    {
        const std::lock_guard lock(m_videoBusyMutex);
        m_videoBusy = false;
    }
    m_videoBusyChanged.notify_all();
}

void VideoDecode::repositionVideo(double s)
{
    // Decoding starts at the first key packet after the container's new
    // position; some containers land before a non-key packet (program
    // streams have no index), others on a key frame shown after the target
    // (its decoding time is earlier): step further back until the key packet
    // is not after the target.
    double back = 0;
    for (int attempt = 0; attempt < kRepositionAttempts; ++attempt) {
        const auto timestamp = std::int64_t(std::floor((s - back) / m_videoTimeBaseSeconds));
        // When the container cannot move, decoding goes on from where it is.
        av_seek_frame(m_videoFormat.get(), m_videoStreamIndex, timestamp, AVSEEK_FLAG_BACKWARD);
        flushVideoDecoder();
        m_heldPacket.reset();
        platform::media::PacketPtr key = readVideoPacket();
        while (key && !(key->flags & AV_PKT_FLAG_KEY))
            key = readVideoPacket();
        const bool landedAfter = !key || packetTime(*key) > s + kSeekTimeSlack;
        m_heldPacket = std::move(key);
        if (!landedAfter || back >= s)
            return;
        back = back * 2 + 1;
    }
}

// ---- Seeking -----------------------------------------------------------

bool VideoDecode::seek(bool accurate, bool ignoreStop, float t)
{
    if (m_videoDecoder && m_videoDecoder->context()->codec_id == avCodecIdForCodecNumber(kCodecFLV1) &&
        (m_extension == u"swf" || m_extension == u"SWF"))
        return false;
    if (!m_videoFailed && m_videoDecoder && !seekVideo(accurate, ignoreStop, t))
        return false;
    // Sound reads give nothing until the sound has moved (see m_audioMutex).
    const std::lock_guard audioLock(m_audioMutex);
    const bool audioStays =
        hasAudioFrame() && std::abs(audioFrameTime() - m_startOffset - t) < kAudioStayDistance;
    if (!audioStays && !seekAudio(accurate, t))
        return false;

    double position = 0;
    if (hasVideoFrame()) {
        position = frameTime(*m_videoFrame);
    } else if (hasAudioFrame()) {
        position = audioFrameTime() - m_startOffset;
        qCInfo(lcDecode).noquote() << QStringLiteral("videoTime %1").arg(position, 0, 'f', 6);
    }
    m_frameIndex = frameIndexForSourceTime(position);
    m_reverseWindowStart = m_reverseWindowEnd = float(position);
    if (m_stretcher)
        m_stretcher->clear();
    return true;
}

bool VideoDecode::seekVideo(bool accurate, bool ignoreStop, float t)
{
    if (!claimVideo(ignoreStop))
        return false;
    const double current = hasVideoFrame() ? frameTime(*m_videoFrame) - m_startOffset : 0;
    // An accurate seek keeps only the picture that is the one at the target.
    const bool stays = accurate ? current <= t + kSeekTimeSlack && currentFrameCovers(m_startOffset + t)
                                : std::abs(current - t) < kSeekStayDistance;
    if (hasVideoFrame() && stays) {
        releaseVideo();
        return true;
    }
    const double ahead = t - current;
    if (!(accurate && hasVideoFrame() && ahead > 0 && ahead < kDecodeOnDistance))
        repositionVideo(m_startOffset + t);
    const ForwardResult result = decodeForwardTo(m_startOffset + t, accurate, ignoreStop);
    releaseVideo();
    return result != ForwardResult::Stopped;
}

bool VideoDecode::seekAudio(bool accurate, float t)
{
    const ScopedFlag seeking(m_audioSeeking);
    if (!m_audioFormat)
        return false;
    if (!m_audioCodec || !m_audioFrame)
        return true;
    if (m_audioSeekProbe)
        m_audioSeekProbe();
    const double position =
        m_startOffset + std::max(0.0, hasVideoFrame() ? frameTime(*m_videoFrame) - m_startOffset : double(t));
    repositionAudio(position);
    if (accurate)
        readAudioFrameCovering(position);
    else
        readAudioFrame();
    return true;
}

bool VideoDecode::seekUnlessStopped(bool accurate, float t)
{
    if (m_stopRequested)
        return false;
    return seek(accurate && !m_videoFailed, false, t);
}

bool VideoDecode::seekInterrupting(float t)
{
    {
        const std::lock_guard lock(m_videoBusyMutex);
        m_stopRequested = true;
    }
    m_videoBusyChanged.notify_all();
    return seek(true, true, t);
}

void VideoDecode::clearStop()
{
    m_stopRequested = false;
}

bool VideoDecode::seekMapped(bool accurate, bool ignoreStop, float t)
{
    return seek(accurate, ignoreStop, float(outputToSourceTime(t) - m_startOffset));
}

bool VideoDecode::seekAndDecode(float t)
{
    if (!m_videoDecoder || !m_videoFrame)
        return false;
    const double target = m_startOffset + t;
    if (hasVideoFrame() && frameTime(*m_videoFrame) <= target + kSeekTimeSlack && currentFrameCovers(target))
        return true;
    claimVideo(true);
    repositionVideo(target);
    const ForwardResult result = decodeForwardTo(target, true, true);
    releaseVideo();
    m_frameIndex = frameIndexForSourceTime(target);
    m_reverseWindowStart = m_reverseWindowEnd = t;
    return result == ForwardResult::Reached;
}

std::optional<VideoDecode::AudioTimestamp> VideoDecode::audioTimeAfter(double t)
{
    if (!m_audioFormat || !m_audioCodec || m_audioTimeBaseSeconds <= 0)
        return std::nullopt;
    const std::int64_t start = m_audioFormat->start_time == AV_NOPTS_VALUE ? 0 : m_audioFormat->start_time;
    av_seek_frame(m_audioFormat.get(), -1, start + std::int64_t(t * AV_TIME_BASE), AVSEEK_FLAG_BACKWARD);
    avcodec_flush_buffers(m_audioCodec.get());
    platform::media::PacketPtr packet(av_packet_alloc());
    while (packet && av_read_frame(m_audioFormat.get(), packet.get()) >= 0) {
        const std::int64_t timestamp = packet->pts;
        const bool ours = packet->stream_index == m_audioStreamIndex;
        av_packet_unref(packet.get());
        if (!ours || timestamp == AV_NOPTS_VALUE)
            continue;
        const double time = double(timestamp) * m_audioTimeBaseSeconds;
        if (time >= t)
            return AudioTimestamp{timestamp, time};
    }
    return std::nullopt;
}

// ---- Variable speed ----------------------------------------------------

void VideoDecode::setSpeedSegments(std::vector<AVSpeedNode> segments, float t)
{
    {
        const std::lock_guard audioLock(m_audioMutex);
        m_speedSegments = std::move(segments);
        m_baseSpeed = speedAtOutputTime(t);
        if (!m_speedSegments.empty())
            m_currentSpeed = m_baseSpeed;
        if (m_stretcher)
            m_stretcher->setTempo(m_currentSpeed);
    }
    seekUnlessStopped(true, t);
}

void VideoDecode::setSpeed(float speed, float t)
{
    setSpeeds(speed, speed, t);
}

void VideoDecode::setSpeeds(float base, float current, float t)
{
    {
        const std::lock_guard audioLock(m_audioMutex);
        m_baseSpeed = base;
        m_currentSpeed = current;
        if (m_stretcher)
            m_stretcher->setTempo(current);
    }
    seekUnlessStopped(true, t);
}

float VideoDecode::speedAtOutputTime(double t) const
{
    if (m_speedSegments.empty())
        return m_baseSpeed;
    double segmentStart = m_speedSegments.front().sourceStart;
    double remaining = t - std::min(t, segmentStart);
    float speed = 1.0f;
    for (size_t i = 0; remaining >= 0.0001; ++i) {
        speed = m_speedSegments[i].speed;
        if (i + 1 == m_speedSegments.size())
            break;
        const double slowest = std::max(double(speed), 0.01);
        const double nextStart = m_speedSegments[i + 1].sourceStart;
        remaining -= std::min(nextStart - segmentStart, slowest * remaining) / slowest;
        segmentStart = nextStart;
    }
    return speed;
}

float VideoDecode::speedAtSourceTime(double s) const
{
    if (m_speedSegments.empty())
        return m_baseSpeed;
    const double x = s - m_startOffset;
    float speed = 1.0f;
    for (const AVSpeedNode& segment : m_speedSegments) {
        if (segment.sourceStart > x)
            break;
        speed = segment.speed;
    }
    return speed;
}

float VideoDecode::speedAt(double t) const
{
    return m_speedSegments.empty() ? m_currentSpeed.load() : speedAtOutputTime(t);
}

float VideoDecode::speedAtSource(double s) const
{
    return m_speedSegments.empty() ? m_currentSpeed.load() : speedAtSourceTime(s);
}

std::int64_t VideoDecode::frameIndexAt(double t) const
{
    // A frame's start time times the rate comes out a hair under the whole
    // count in floating point (0.04 s at 25 fps gives 0.99999...); the slack
    // keeps that frame's own count, so that the next read moves on.
    return std::int64_t(std::floor(m_indexRate * t + kFrameCountSlack));
}

std::int64_t VideoDecode::frameIndexForSourceTime(double s) const
{
    return frameIndexAt(sourceToOutputTime(s));
}

double VideoDecode::sourceTimeOfIndex(std::int64_t index) const
{
    return outputToSourceTime(double(index) / m_indexRate);
}

double VideoDecode::timeOfIndex(std::int64_t index) const
{
    return double(index) / m_indexRate;
}

std::int64_t VideoDecode::nowMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace engine
