#include "engine/decode/VideoDecode.h"

#include "engine/decode/PictureScaling.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

// A window whose start meets its end starts this many output frame slots
// before its end.
constexpr int kReverseBackSlots = 5;
// Frame and window times come from integer timestamps and float seconds.
constexpr double kReverseTimeSlack = 1e-4;
constexpr double kSlotSlack = 1e-3; // in slots
// The last frame handed out stands in for requests this close to it.
constexpr double kCachedFrameReach = 0.2;
// popReverseRGBAFrameAt takes a frame this close to its target.
constexpr double kPopReach = 0.2;
constexpr std::int64_t kMostFramesAhead = 100;

std::uint8_t* copyOfReversePlane(const std::uint8_t* plane, size_t bytes, bool avAllocated)
{
    if (!plane)
        return nullptr;
    auto* copy = static_cast<std::uint8_t*>(avAllocated ? av_malloc(bytes) : std::malloc(bytes));
    if (copy)
        std::memcpy(copy, plane, bytes);
    return copy;
}

} // namespace

double VideoDecode::fileToOutputTime(double s) const
{
    return sourceToOutputTime(s + m_startOffset);
}

double VideoDecode::outputToFileTime(double t) const
{
    return outputToSourceTime(t) - m_startOffset;
}

bool VideoDecode::frameHoldsSlot(double start, double length) const
{
    const double firstSlot = std::ceil(m_indexRate * fileToOutputTime(start) - kSlotSlack);
    return outputToFileTime(firstSlot / m_indexRate) < start + length - kReverseTimeSlack;
}

AVFrameData VideoDecode::copyReverseFrame(const AVFrameData& record) const
{
    if (record.kind != AVFrameData::PlanarYUV420 || !record.plane0) {
        AVFrameData copy = copyFrameRecord(record, m_pixelBufferHook);
        copy.time = record.time;
        copy.displayTime = record.displayTime;
        return copy;
    }
    // A reverse frame outlives the record it was copied from, so it gets all
    // three planes of its own, from the allocator the record names.
    AVFrameData copy = record;
    const size_t chromaRows = size_t(record.height + 1) / 2;
    copy.plane0 = copyOfReversePlane(record.plane0, size_t(record.height) * size_t(record.stride0),
                                     record.planesAllocated);
    copy.plane1 =
        copyOfReversePlane(record.plane1, chromaRows * size_t(record.stride1), record.planesAllocated);
    copy.plane2 =
        copyOfReversePlane(record.plane2, chromaRows * size_t(record.stride2), record.planesAllocated);
    copy.chromaAllocated = true;
    return copy;
}

void VideoDecode::beginReverse(float from, float length)
{
    clearReverseFrames();
    const std::lock_guard lock(m_reverseLock);
    m_reverseOrigin = m_reverseWindowEnd = from + length;
    m_reverseWindowStart = m_reverseOrigin - 1;
    m_reverseFloor = from;
    m_reverseStopped = false;
    releaseFrame(m_cachedReverseFrame, m_pixelBufferHook);
    m_cachedReverseFrame = {};
    m_lastPoppedTime = -1;
}

void VideoDecode::prepareReverse(float from, float length, float elapsed)
{
    clearReverseFrames();
    {
        const std::lock_guard lock(m_reverseLock);
        m_reverseOrigin = from + length;
        m_reverseFloor = from;
        m_reverseWindowEnd = float(outputToFileTime(fileToOutputTime(m_reverseOrigin) - elapsed));
        m_reverseWindowStart = m_reverseWindowEnd - 1;
        m_reverseStopped = false;
    }
    fillReverseFrames();
}

void VideoDecode::stopReverse()
{
    m_reverseStopped = true;
    clearReverseFrames();
}

void VideoDecode::clearReverseFrames()
{
    {
        const std::lock_guard lock(m_reverseLock);
        for (AVFrameData& record : m_reverseFrames)
            releaseFrame(record, m_pixelBufferHook);
        m_reverseFrames.clear();
    }
    m_reverseFramesChanged.notify_all();
}

bool VideoDecode::reverseFloorReached() const
{
    return m_reverseWindowEnd <= m_reverseFloor + kReverseTimeSlack;
}

std::optional<std::vector<AVFrameData>> VideoDecode::decodeWindow(float& windowStart, float windowEnd)
{
    std::vector<AVFrameData> window;
    if (!m_videoDecoder || !m_videoFrame || m_indexRate <= 0) {
        windowStart = windowEnd; // nothing earlier either
        return window;
    }
    if (!tryClaimVideo())
        return std::nullopt;
    const auto firstSlot = std::int64_t(m_indexRate * fileToOutputTime(windowStart));
    const auto endSlot = std::int64_t(m_indexRate * fileToOutputTime(windowEnd));
    double start = windowStart;
    if (firstSlot >= endSlot)
        start = outputToFileTime(double(endSlot - kReverseBackSlots) / m_indexRate);
    repositionVideo(start + m_startOffset);

    // Every packet from the key frame on is decoded, as the frames depend on
    // each other; only the frames that some output slot shows are kept.
    std::int64_t packets = 0;
    bool complete = false;
    // A stop gives the window up at once: it would be released anyway.
    while (!complete && !m_reverseStopped) {
        while (!complete && receiveVideoFrame()) {
            const double frameStart = frameTime(*m_videoFrame) - m_startOffset;
            if (frameStart >= windowEnd - kReverseTimeSlack)
                complete = true; // the newer window has it
            else if (frameStart >= windowStart - kReverseTimeSlack &&
                     frameHoldsSlot(frameStart, frameLength(*m_videoFrame)))
                window.push_back(currentVideoFrame());
        }
        if (complete || m_videoDrained)
            break;
        platform::media::PacketPtr packet = readVideoPacket();
        if (!packet) {
            // The end of the file: the decoder still hands out what it holds.
            m_videoDecoder->send(nullptr, false);
            m_videoDrained = true;
            continue;
        }
        if (packets++ == 0)
            windowStart = float(packetTime(*packet) - m_startOffset);
        m_videoDecoder->send(packet.get(), false);
        m_videoDecoderHoldsPackets = true;
    }
    m_packetsPerWindow = std::int64_t(0.8 * double(m_packetsPerWindow) + 0.2 * double(packets));
    releaseVideo();
    return window;
}

void VideoDecode::fillReverseFrames()
{
    if (m_reverseStopped)
        return;
    float start = m_reverseWindowStart;
    const float end = m_reverseWindowEnd;
    std::optional<std::vector<AVFrameData>> window = decodeWindow(start, end);
    if (!window)
        return;
    {
        const std::lock_guard lock(m_reverseLock);
        if (m_reverseStopped) {
            for (AVFrameData& record : *window)
                releaseFrame(record, m_pixelBufferHook);
        } else {
            std::for_each(window->rbegin(), window->rend(),
                          [&](const AVFrameData& record) { m_reverseFrames.push_back(record); });
        }
        // The next window ends where this one began; a window that could not
        // reach back before its end leaves nothing earlier to decode.
        m_reverseWindowStart = m_reverseWindowEnd = start < end - kReverseTimeSlack ? start : m_reverseFloor;
    }
    m_reverseFramesChanged.notify_all();
}

void VideoDecode::refillReverseFrames()
{
    if (m_reverseStopped || reverseFloorReached())
        return;
    size_t listed = 0;
    {
        const std::lock_guard lock(m_reverseLock);
        listed = m_reverseFrames.size();
    }
    const std::int64_t wanted =
        std::min(kMostFramesAhead, std::max(m_packetsPerWindow, std::int64_t(m_indexRate)));
    if (std::int64_t(listed) < wanted)
        fillReverseFrames();
}

AVFrameData VideoDecode::fetchReverseFrame(float elapsed)
{
    const std::lock_guard lock(m_reverseLock);
    const double target = outputToFileTime(fileToOutputTime(m_reverseOrigin) - elapsed);
    const double slot = m_indexRate > 0 ? 1.0 / m_indexRate : 0.0;
    while (!m_reverseFrames.empty()) {
        AVFrameData& newest = m_reverseFrames.front();
        // Frame times are floats: a frame within the slack of the next slot
        // belongs to that slot.
        if (newest.displayTime >= target + slot - kReverseTimeSlack) {
            releaseFrame(newest, m_pixelBufferHook);
            m_reverseFrames.pop_front();
            continue;
        }
        if (newest.displayTime >= target - kReverseTimeSlack) {
            const AVFrameData taken = newest;
            m_reverseFrames.pop_front();
            return taken;
        }
        // Still the frame to show until the target reaches it.
        return copyReverseFrame(newest);
    }
    AVFrameData empty;
    empty.displayTime = float(target);
    empty.rotation = m_rotation;
    return empty;
}

AVFrameData VideoDecode::reverseFrameAtTime(float elapsed)
{
    const auto keep = [&](const AVFrameData& shown) {
        releaseFrame(m_cachedReverseFrame, m_pixelBufferHook);
        m_cachedReverseFrame = copyReverseFrame(shown);
    };
    AVFrameData frame = fetchReverseFrame(elapsed);
    if (frame.width >= 1) {
        keep(frame);
        return frame;
    }
    if (m_cachedReverseFrame.width >= 1 &&
        std::abs(m_cachedReverseFrame.displayTime - frame.displayTime) <= kCachedFrameReach)
        return copyReverseFrame(m_cachedReverseFrame);
    bool listEmpty = false;
    {
        const std::lock_guard lock(m_reverseLock);
        listEmpty = m_reverseFrames.empty();
    }
    if (!listEmpty || m_reverseStopped || reverseFloorReached())
        return frame;
    fillReverseFrames();
    frame = fetchReverseFrame(elapsed);
    if (frame.width >= 1)
        keep(frame);
    return frame;
}

AVFrameData VideoDecode::popReverseRGBAFrame()
{
    AVFrameData record;
    {
        const std::lock_guard lock(m_reverseLock);
        if (m_reverseFrames.empty())
            return record;
        record = m_reverseFrames.front();
        m_reverseFrames.pop_front();
        m_lastPoppedTime = record.displayTime;
    }
    m_reverseFramesChanged.notify_all();
    if (record.kind != AVFrameData::PlanarYUV420 || !record.plane0)
        return record;
    AVFrameData rgba = record; // times, size and rotation; the pictures follow
    rgba.kind = AVFrameData::NoKind;
    rgba.plane0 = rgba.plane1 = rgba.plane2 = nullptr;
    rgba.stride0 = rgba.stride1 = rgba.stride2 = 0;
    rgba.planesAllocated = true;
    rgba.chromaAllocated = false;
    const size_t bytes = size_t(record.width) * size_t(record.height) * 4;
    auto* pixels = static_cast<std::uint8_t*>(av_malloc(bytes));
    PicturePlanes from{AV_PIX_FMT_YUV420P, record.width, record.height};
    from.planes = {record.plane0, record.plane1, record.plane2, nullptr};
    from.strides = {record.stride0, record.stride1, record.stride2, 0};
    PicturePlanes to{AV_PIX_FMT_RGBA, record.width, record.height};
    to.planes[0] = pixels;
    to.strides[0] = 4 * record.width;
    if (pixels && scalePicture(from, to, SWS_BICUBIC)) {
        rgba.data = pixels;
        rgba.size = int(bytes);
        rgba.stride0 = to.strides[0];
    } else {
        av_free(pixels);
    }
    releaseFrame(record, m_pixelBufferHook);
    return rgba;
}

AVFrameData VideoDecode::popReverseRGBAFrameAt(float t)
{
    const double target = double(duration()) - t;
    {
        const std::lock_guard lock(m_reverseLock);
        while (!m_reverseFrames.empty() && m_reverseFrames.front().displayTime > target + kPopReach) {
            releaseFrame(m_reverseFrames.front(), m_pixelBufferHook);
            m_reverseFrames.pop_front();
        }
        if (m_reverseFrames.empty() || m_reverseFrames.front().displayTime < target - kPopReach)
            return {};
    }
    return popReverseRGBAFrame();
}

float VideoDecode::reverseDuration() const
{
    return m_lastPoppedTime > 0 ? float(m_lastPoppedTime) : duration();
}

void VideoDecode::waitForReverseFrames()
{
    std::unique_lock lock(m_reverseLock);
    m_reverseFramesChanged.wait(lock, [&] {
        return m_lastPoppedTime >= 0 || !m_reverseFrames.empty() || m_reverseStopped || reverseFloorReached();
    });
}

} // namespace engine
