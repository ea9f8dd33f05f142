#include "platform/media/PlayerVideoDecoder.h"

#include "platform/media/MediaDecoding.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <algorithm>
#include <utility>

namespace platform::media {

std::unique_ptr<PlayerVideoDecoder> PlayerVideoDecoder::open(const AVStream* stream)
{
    CodecContextPtr lean = openRealTimeDecoder(stream);
    if (!lean)
        return nullptr;
    return fromDecoders(std::move(lean), openStreamDecoder(stream, true));
}

std::unique_ptr<PlayerVideoDecoder> PlayerVideoDecoder::fromDecoders(CodecContextPtr lean,
                                                                     CodecContextPtr threaded)
{
    if (!lean)
        return nullptr;
    // Opened, a decoder tells how many threads it took: when the lean one
    // took as many, it serves seeks as well.
    if (threaded && threaded->thread_count <= lean->thread_count)
        threaded.reset();
    return std::unique_ptr<PlayerVideoDecoder>(new PlayerVideoDecoder(std::move(lean), std::move(threaded)));
}

PlayerVideoDecoder::PlayerVideoDecoder(CodecContextPtr lean, CodecContextPtr threaded)
    : m_lean(std::move(lean)), m_threaded(std::move(threaded)),
      m_active(m_lean.get()), m_scratch(av_frame_alloc())
{}

PlayerVideoDecoder::~PlayerVideoDecoder() = default;

void PlayerVideoDecoder::flush()
{
    avcodec_flush_buffers(m_lean.get());
    if (m_threaded) {
        avcodec_flush_buffers(m_threaded.get());
        m_active = m_threaded.get();
    }
    m_handOver.reset();
    m_group.reset();
    m_shownThrough.reset();
    m_ready.clear();
}

void PlayerVideoDecoder::send(const AVPacket* packet, bool playsOn)
{
    if (!packet) {
        // The threaded decoder has had every packet of a hand-over under way.
        m_handOver.reset();
        m_group.reset();
        avcodec_send_packet(m_active, nullptr);
        return;
    }
    if (!m_handOver && playsOn && decodesThreaded()) {
        if ((packet->flags & AV_PKT_FLAG_KEY) && packet->pts != AV_NOPTS_VALUE)
            m_handOver = HandOver{packet->pts, {}};
        else
            m_handOver = handOverFromGroup();
    }
    if (m_handOver) {
        // The key frame, and the pictures that lead the last picture the
        // threaded decoder has had, are shown before it.
        if (m_handOver->packets.empty() ||
            (packet->pts != AV_NOPTS_VALUE && packet->pts < m_handOver->keyTime)) {
            m_handOver->packets.emplace_back(av_packet_clone(packet));
            avcodec_send_packet(m_threaded.get(), packet);
            return;
        }
        completeHandOver();
    }
    keepInGroup(packet);
    avcodec_send_packet(current(), packet);
}

void PlayerVideoDecoder::keepInGroup(const AVPacket* packet)
{
    if (!decodesThreaded())
        return;
    if (packet->flags & AV_PKT_FLAG_KEY)
        m_group.emplace();
    if (!m_group)
        return;
    // A group longer than the threaded decoder's delay costs the lean
    // decoder too much to catch up on at once.
    if (m_group->size() >= size_t(std::max(1, m_threaded->thread_count)) + kCatchUpSlack) {
        m_group.reset();
        return;
    }
    m_group->emplace_back(av_packet_clone(packet));
}

std::optional<PlayerVideoDecoder::HandOver> PlayerVideoDecoder::handOverFromGroup()
{
    if (!m_group || m_group->empty())
        return std::nullopt;
    int64_t latest = AV_NOPTS_VALUE;
    for (const PacketPtr& packet : *m_group) {
        if (packet->pts != AV_NOPTS_VALUE)
            latest = latest == AV_NOPTS_VALUE ? packet->pts : std::max(latest, packet->pts);
    }
    if (latest == AV_NOPTS_VALUE)
        return std::nullopt;
    HandOver handOver{latest, std::move(*m_group)};
    m_group.reset();
    return handOver;
}

bool PlayerVideoDecoder::receive(AVFrame* frame)
{
    if (!m_ready.empty()) {
        av_frame_move_ref(frame, m_ready.front().get());
        m_ready.pop_front();
        return true;
    }
    return receiveFrom(current(), frame);
}

bool PlayerVideoDecoder::decode(const AVPacket* packet, bool playsOn,
                                const std::function<bool(AVFrame*)>& frame)
{
    send(packet, playsOn);
    // Every picture is received even after `frame` stopped, so that the
    // decoder keeps its references whatever happens to the pictures.
    bool stopped = false;
    while (receive(m_scratch.get())) {
        stopped = stopped || !frame(m_scratch.get());
        av_frame_unref(m_scratch.get());
    }
    return !stopped;
}

void PlayerVideoDecoder::completeHandOver()
{
    avcodec_send_packet(m_threaded.get(), nullptr);
    keepReadyFrom(m_threaded.get());
    m_active = m_lean.get();
    m_shownThrough = m_handOver->keyTime;
    for (const PacketPtr& packet : m_handOver->packets) {
        avcodec_send_packet(m_lean.get(), packet.get());
        keepReadyFrom(m_lean.get());
    }
    m_handOver.reset();
}

void PlayerVideoDecoder::keepReadyFrom(AVCodecContext* decoder)
{
    FramePtr frame(av_frame_alloc());
    while (frame && receiveFrom(decoder, frame.get())) {
        m_ready.push_back(std::move(frame));
        frame.reset(av_frame_alloc());
    }
}

bool PlayerVideoDecoder::receiveFrom(AVCodecContext* decoder, AVFrame* frame)
{
    for (;;) {
        const int result = avcodec_receive_frame(decoder, frame);
        if (result == AVERROR_EOF) {
            // Drained: ready for more, as after a flush.
            avcodec_flush_buffers(decoder);
            if (decoder == m_lean.get())
                m_shownThrough.reset();
            return false;
        }
        if (result < 0)
            return false;
        if (decoder != m_lean.get() || !m_shownThrough)
            return true;
        const int64_t time = frame->best_effort_timestamp;
        if (time == AV_NOPTS_VALUE || time > *m_shownThrough) {
            m_shownThrough.reset();
            return true;
        }
        av_frame_unref(frame);
    }
}

} // namespace platform::media
