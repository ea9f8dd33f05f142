#include "app/airplay/MirroringVideo.h"

#include "app/airplay/CodecRecord.h"

namespace app {

MirroringVideo::MirroringVideo(PacketHander packetHander, PictureHander pictureHander)
    : m_packetHander(std::move(packetHander)), m_pictureHander(std::move(pictureHander)),
      m_stream(aes_ctr_stream_create())
{}

MirroringVideo::~MirroringVideo() = default;

void MirroringVideo::setStreamKey(const std::array<uint8_t, 16>& key, const std::array<uint8_t, 16>& iv)
{
    m_keyed = aes_ctr_stream_start(m_stream.get(), key.data(), iv.data()) == 0;
}

void MirroringVideo::handlePacket(int32_t type, QByteArray& payload)
{
    if (type == Video && m_keyed) {
        auto* bytes = reinterpret_cast<uint8_t*>(payload.data());
        aes_ctr_stream_apply(m_stream.get(), bytes, bytes, size_t(payload.size()));
    }
    if (m_packetHander)
        m_packetHander(payload, type);
    if (type == Video) {
        if (m_videoDecoder)
            m_videoDecoder->decodeFrame(reinterpret_cast<const uint8_t*>(payload.constData()), size_t(payload.size()));
    } else if (type == CodecRecord) {
        // A record shorter than its own lengths says nothing of the stream.
        const std::optional<H264ParameterSets> sets = readCodecRecord(payload);
        if (!sets)
            return;
        if (!m_videoDecoder) {
            m_videoDecoder = std::make_unique<platform::media::H264VideoDecoder>();
            m_videoDecoder->setNewFrameAvailable(m_pictureHander);
        }
        m_videoDecoder->setupWithSPS(sets->sps, sets->pps);
    }
}

} // namespace app
