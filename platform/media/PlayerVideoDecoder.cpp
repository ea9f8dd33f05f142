#include "platform/media/PlayerVideoDecoder.h"

#include "platform/media/MediaDecoding.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <utility>

namespace platform::media {

std::unique_ptr<PlayerVideoDecoder> PlayerVideoDecoder::open(const AVStream* stream)
{
    CodecContextPtr lean = openRealTimeDecoder(stream);
    if (!lean)
        return nullptr;
    CodecContextPtr threaded = openStreamDecoder(stream, true);
    // Opened, a decoder tells how many threads it took: when the lean one
    // took as many, it serves seeks as well.
    if (threaded && threaded->thread_count <= lean->thread_count)
        threaded.reset();
    return std::unique_ptr<PlayerVideoDecoder>(new PlayerVideoDecoder(std::move(lean), std::move(threaded)));
}

PlayerVideoDecoder::PlayerVideoDecoder(CodecContextPtr lean, CodecContextPtr threaded)
    : m_lean(std::move(lean)), m_threaded(std::move(threaded)), m_active(m_lean.get()),
      m_scratch(av_frame_alloc())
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
    m_shownThrough.reset();
}

bool PlayerVideoDecoder::decode(const AVPacket* packet, bool playsOn,
                                const std::function<bool(AVFrame*)>& frame)
{
    // Every packet is decoded even after `frame` stopped, so that the
    // decoder keeps its references whatever happens to the pictures.
    bool stopped = false;
    const std::function<bool(AVFrame*)> deliver = [&](AVFrame* picture) {
        stopped = stopped || !frame(picture);
        return true;
    };
    decodeOnActive(packet, playsOn, deliver);
    return !stopped;
}

void PlayerVideoDecoder::decodeOnActive(const AVPacket* packet, bool playsOn,
                                        const std::function<bool(AVFrame*)>& frame)
{
    if (!packet) {
        // The threaded decoder has had every packet of a hand-over under way.
        m_handOver.reset();
        decodeOn(m_active, nullptr, frame);
        avcodec_flush_buffers(m_active);
        m_shownThrough.reset();
        return;
    }
    if (m_handOver) {
        // Pictures that lead the key frame are shown before it.
        if (packet->pts != AV_NOPTS_VALUE && packet->pts < m_handOver->keyTime) {
            m_handOver->packets.emplace_back(av_packet_clone(packet));
            decodeOn(m_threaded.get(), packet, frame);
            return;
        }
        completeHandOver(frame);
    } else if (startsHandOver(packet, playsOn)) {
        m_handOver = HandOver{packet->pts, {}};
        m_handOver->packets.emplace_back(av_packet_clone(packet));
    }
    decodeOn(m_handOver ? m_threaded.get() : m_active, packet, frame);
}

bool PlayerVideoDecoder::startsHandOver(const AVPacket* packet, bool playsOn) const
{
    return playsOn && decodesThreaded() && (packet->flags & AV_PKT_FLAG_KEY) && packet->pts != AV_NOPTS_VALUE;
}

void PlayerVideoDecoder::completeHandOver(const std::function<bool(AVFrame*)>& frame)
{
    decodeOn(m_threaded.get(), nullptr, frame);
    avcodec_flush_buffers(m_threaded.get());
    m_active = m_lean.get();
    m_shownThrough = m_handOver->keyTime;
    for (const PacketPtr& packet : m_handOver->packets)
        decodeOn(m_lean.get(), packet.get(), frame);
    m_handOver.reset();
}

void PlayerVideoDecoder::decodeOn(AVCodecContext* decoder, const AVPacket* packet,
                                  const std::function<bool(AVFrame*)>& frame)
{
    if (decoder != m_lean.get() || !m_shownThrough) {
        decodePacket(decoder, packet, m_scratch.get(), frame);
        return;
    }
    decodePacket(decoder, packet, m_scratch.get(), [&](AVFrame* picture) {
        const int64_t time = picture->best_effort_timestamp;
        if (m_shownThrough && time != AV_NOPTS_VALUE && time <= *m_shownThrough)
            return true;
        m_shownThrough.reset();
        return frame(picture);
    });
}

} // namespace platform::media
