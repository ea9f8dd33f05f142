#include "engine/decode/VideoDecode.h"

#include "engine/decode/PictureScaling.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace engine {

namespace {

// Packet and frame times come from integer timestamps, targets from float
// seconds: a target on a frame's first instant must still count as inside it.
constexpr double kTimeSlack = 1e-5;
constexpr double kShortestSpan = 0.0001;
constexpr float kSlowestSpeed = 0.01f;

double segmentSpeed(const AVSpeedNode& segment)
{
    return std::max(segment.speed, kSlowestSpeed);
}

// The full-range YUV formats the scaler knows under their video-range names.
AVPixelFormat videoRangeFormat(AVPixelFormat format, bool mapYuvj420)
{
    switch (format) {
    case AV_PIX_FMT_YUVJ420P:
        return mapYuvj420 ? AV_PIX_FMT_YUV420P : format;
    case AV_PIX_FMT_YUVJ422P:
        return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P:
        return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P:
        return AV_PIX_FMT_YUV440P;
    default:
        return format;
    }
}

PicturePlanes framePlanes(const AVFrame& frame, AVPixelFormat format)
{
    PicturePlanes planes;
    planes.format = format;
    planes.width = frame.width;
    planes.height = frame.height;
    for (int i = 0; i < 4; ++i) {
        planes.planes[size_t(i)] = frame.data[i];
        planes.strides[size_t(i)] = frame.linesize[i];
    }
    return planes;
}

std::uint8_t* copyOfPlane(const std::uint8_t* plane, size_t bytes)
{
    auto* copy = static_cast<std::uint8_t*>(av_malloc(bytes));
    if (copy)
        std::memcpy(copy, plane, bytes);
    return copy;
}

} // namespace

// ---- Time mapping ------------------------------------------------------

double VideoDecode::outputToSourceTime(double t) const
{
    if (m_speedSegments.empty())
        return t + m_startOffset;
    double source = 0;
    double remaining = t;
    for (size_t i = 0; i < m_speedSegments.size(); ++i) {
        const AVSpeedNode& segment = m_speedSegments[i];
        if (i == 0) {
            // Before the first segment the file plays at its own speed.
            const double lead = std::min(t, double(segment.sourceStart));
            source += lead;
            remaining -= lead;
        }
        if (remaining < kShortestSpan)
            break;
        const double speed = segmentSpeed(segment);
        if (i + 1 < m_speedSegments.size()) {
            const double length =
                std::min(double(m_speedSegments[i + 1].sourceStart - segment.sourceStart), remaining * speed);
            source += length;
            remaining -= length / speed;
        } else {
            source += remaining * speed;
            remaining = 0;
        }
    }
    return source + m_startOffset;
}

double VideoDecode::sourceToOutputTime(double s) const
{
    const double x = s - m_startOffset;
    if (m_speedSegments.empty())
        return x;
    double output = 0;
    for (size_t i = 0; i < m_speedSegments.size(); ++i) {
        const AVSpeedNode& segment = m_speedSegments[i];
        if (i == 0)
            output += std::min(x, double(segment.sourceStart));
        if (x < segment.sourceStart)
            break;
        const double end =
            i + 1 < m_speedSegments.size() ? std::min(double(m_speedSegments[i + 1].sourceStart), x) : x;
        output += (end - segment.sourceStart) / segmentSpeed(segment);
    }
    return output;
}

double VideoDecode::currentFileTime() const
{
    return outputToSourceTime(double(m_frameIndex) / m_indexRate) - m_startOffset;
}

// ---- Reading -----------------------------------------------------------

bool VideoDecode::readNextFrame(ReadPace pace)
{
    ++m_frameIndex;
    return showFrameAt(outputToSourceTime(double(m_frameIndex) / m_indexRate), pace);
}

bool VideoDecode::readFrameAtTime(float t)
{
    m_frameIndex = frameIndexAt(t);
    return showFrameAt(outputToSourceTime(t));
}

bool VideoDecode::showFrameAt(double s, ReadPace pace)
{
    if (!m_videoFrame || !m_videoDecoder)
        return false;
    if (hasVideoFrame() && currentFrameCovers(s))
        return true;
    claimVideo(true);
    const ForwardResult result = decodeForwardTo(s, true, true, pace);
    releaseVideo();
    return result == ForwardResult::Reached;
}

bool VideoDecode::hasVideoFrame() const
{
    return m_videoFrame && m_videoFrame->buf[0];
}

bool VideoDecode::currentFrameCovers(double s) const
{
    return frameTime(*m_videoFrame) + frameLength(*m_videoFrame) > s + kTimeSlack;
}

bool VideoDecode::currentFrameReaches(double s, bool accurate) const
{
    return !accurate || currentFrameCovers(s);
}

platform::media::PacketPtr VideoDecode::readVideoPacket()
{
    if (m_heldPacket)
        return std::move(m_heldPacket);
    platform::media::PacketPtr packet(av_packet_alloc());
    while (packet && av_read_frame(m_videoFormat.get(), packet.get()) >= 0) {
        if (packet->stream_index != m_videoStreamIndex) {
            av_packet_unref(packet.get());
            continue;
        }
        if (m_startOffsetPending) {
            m_startOffsetPending = false;
            m_startOffset = packet->pts >= 0 && packet->pts != AV_NOPTS_VALUE ? packetTime(*packet) : 0;
        }
        return packet;
    }
    return nullptr;
}

double VideoDecode::packetTime(const AVPacket& packet) const
{
    const std::int64_t timestamp = packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts;
    return timestamp == AV_NOPTS_VALUE ? 0 : double(timestamp) * m_videoTimeBaseSeconds;
}

double VideoDecode::packetLength(const AVPacket& packet) const
{
    return double(packet.duration) * m_videoTimeBaseSeconds;
}

double VideoDecode::frameTime(const AVFrame& frame) const
{
    std::int64_t timestamp = frame.best_effort_timestamp;
    if (timestamp == AV_NOPTS_VALUE)
        timestamp = frame.pts;
    return timestamp == AV_NOPTS_VALUE ? 0 : double(timestamp) * m_videoTimeBaseSeconds;
}

double VideoDecode::frameLength(const AVFrame& frame) const
{
    return frame.pkt_duration > 0 ? double(frame.pkt_duration) * m_videoTimeBaseSeconds
                                  : m_nominalFrameLength;
}

bool VideoDecode::receiveVideoFrame()
{
    if (!m_videoDecoder->receive(m_nextVideoFrame.get()))
        return false;
    std::swap(m_videoFrame, m_nextVideoFrame);
    av_frame_unref(m_nextVideoFrame.get());
    publishShownFrame();
    return true;
}

void VideoDecode::publishShownFrame()
{
    const double start = frameTime(*m_videoFrame);
    const double length = frameLength(*m_videoFrame);
    m_shownFrameNext = start + length;
    m_shownFramePrevious = start - length;
}

void VideoDecode::flushVideoDecoder()
{
    m_videoDecoder->flush();
    m_videoDrained = false;
    m_videoDecoderHoldsPackets = false;
}

VideoDecode::ForwardResult VideoDecode::decodeForwardTo(double s, bool accurate, bool ignoreStop,
                                                        ReadPace pace)
{
    // Frames the decoder already holds come before anything read now.
    while (receiveVideoFrame()) {
        if (currentFrameReaches(s, accurate))
            return ForwardResult::Reached;
    }
    // Packets wholly before the target wait here unsent: a key packet that
    // is still before the target makes them useless, so a far target costs
    // only the decoding from its own key frame. The list grows as long as a
    // group of pictures is.
    std::vector<platform::media::PacketPtr> pending;
    const auto sendAndCheck = [&](const AVPacket* packet) {
        m_videoDecoder->send(packet, pace == ReadPace::RealTime);
        m_videoDecoderHoldsPackets = true;
        while (receiveVideoFrame()) {
            if (currentFrameReaches(s, accurate))
                return true;
        }
        return false;
    };
    while (!m_videoDrained) {
        if (!ignoreStop && m_stopRequested)
            return ForwardResult::Stopped;
        platform::media::PacketPtr packet = readVideoPacket();
        if (!packet)
            break;
        const double start = packetTime(*packet);
        const bool beforeTarget = start + packetLength(*packet) <= s + kTimeSlack && start <= s + kTimeSlack;
        if (accurate && beforeTarget) {
            if (packet->flags == AV_PKT_FLAG_KEY) {
                pending.clear();
                if (m_videoDecoderHoldsPackets)
                    flushVideoDecoder();
            }
            pending.push_back(std::move(packet));
            continue;
        }
        for (const platform::media::PacketPtr& held : pending) {
            if (sendAndCheck(held.get()))
                return ForwardResult::Reached;
        }
        pending.clear();
        if (sendAndCheck(packet.get()))
            return ForwardResult::Reached;
    }
    // The end of the file: what is pending and what the decoder holds back
    // still come out, the last of them staying current.
    for (const platform::media::PacketPtr& held : pending) {
        if (sendAndCheck(held.get()))
            return ForwardResult::Reached;
    }
    if (!m_videoDrained) {
        m_videoDrained = true;
        if (sendAndCheck(nullptr))
            return ForwardResult::Reached;
    }
    return ForwardResult::Ended;
}

// ---- Conversions -------------------------------------------------------

AVFrameData VideoDecode::currentVideoFrame(bool borrowPlanes)
{
    AVFrameData record;
    record.kind = AVFrameData::PlanarYUV420;
    if (!hasVideoFrame())
        return record;
    const AVFrame& frame = *m_videoFrame;
    record.rotation = m_rotation;
    record.time = record.displayTime = float(frameTime(frame) - m_startOffset);
    record.duration = frame.pkt_duration > 0 ? float(double(frame.pkt_duration) * m_videoTimeBaseSeconds)
                                             : 1.0f / m_frameRate;
    record.width = int(m_outputSize.width);
    record.height = int(m_outputSize.height);

    const auto format = AVPixelFormat(frame.format);
    const bool sameSize = std::abs(frame.width - m_outputSize.width) < 1 &&
                          std::abs(frame.height - m_outputSize.height) < 1 &&
                          frame.linesize[0] == frame.width;
    if ((format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P) && sameSize) {
        record.stride0 = frame.linesize[0];
        record.stride1 = frame.linesize[1];
        record.stride2 = frame.linesize[2];
        if (borrowPlanes) {
            record.plane0 = frame.data[0];
            record.plane1 = frame.data[1];
            record.plane2 = frame.data[2];
            record.planesBorrowed = true;
            // A reference on the picture, not a copy: the decoder writes
            // later pictures elsewhere while this one is held.
            record.pixelBuffer = platform::media::PixelBuffer::fromAVFrame(&frame);
            return record;
        }
        const size_t chromaRows = size_t(frame.height + 1) / 2;
        record.plane0 = copyOfPlane(frame.data[0], size_t(frame.height) * size_t(frame.linesize[0]));
        record.plane1 = copyOfPlane(frame.data[1], chromaRows * size_t(frame.linesize[1]));
        record.plane2 = copyOfPlane(frame.data[2], chromaRows * size_t(frame.linesize[2]));
        record.chromaAllocated = true;
        return record;
    }

    scaleIntoYUVRecord(framePlanes(frame, videoRangeFormat(format, false)), record);
    return record;
}

AVFrameData VideoDecode::currentRGBFrame()
{
    AVFrameData record;
    record.kind = AVFrameData::PackedRGB;
    if (!hasVideoFrame())
        return record;
    const AVFrame& frame = *m_videoFrame;
    record.time = record.displayTime = float(frameTime(frame) - m_startOffset);
    record.duration = frame.pkt_duration > 0 ? float(double(frame.pkt_duration) * m_videoTimeBaseSeconds)
                                             : 1.0f / m_frameRate;
    record.rotation = m_rotation;

    const int width = int(m_outputSize.width);
    const int height = int(m_outputSize.height);
    const int bytes =
        width > 0 && height > 0 ? av_image_get_buffer_size(AV_PIX_FMT_RGB24, width, height, 1) : 0;
    auto* pixels = static_cast<std::uint8_t*>(bytes > 0 ? std::malloc(size_t(bytes)) : nullptr);
    if (!pixels)
        return record;
    PicturePlanes to;
    to.format = AV_PIX_FMT_RGB24;
    to.width = width;
    to.height = height;
    to.planes[0] = pixels;
    to.strides[0] = width * 3;
    if (!scalePicture(framePlanes(frame, videoRangeFormat(AVPixelFormat(frame.format), true)), to,
                      SWS_FAST_BILINEAR)) {
        std::free(pixels);
        return record;
    }
    record.data = pixels;
    record.size = bytes;
    record.displayTime = m_rgbTimeMode == 2 ? float(m_presetTime) : float(frameTime(frame));
    record.duration = float(double(frame.pkt_duration) * m_videoTimeBaseSeconds);
    record.width = width;
    record.height = height;
    record.planesAllocated = false;
    return record;
}

} // namespace engine
