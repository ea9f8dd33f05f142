#include "app/airplay/MirroringVideo.h"

#include "app/airplay/CodecRecord.h"

#include <atomic>

namespace app {

struct MirroringVideo::Decoding
{
    PictureHander pictureHander;
    std::unique_ptr<platform::media::H264VideoDecoder> decoder;
    // When the packet being decoded arrived.
    double arrivedAt = 0;
    std::atomic<bool> closed{false};
};

MirroringVideo::MirroringVideo(PacketHander packetHander, PictureHander pictureHander)
    : m_packetHander(std::move(packetHander)), m_stream(aes_ctr_stream_create()),
      m_decoding(std::make_shared<Decoding>()),
      m_decodeQueue(platform::Dispatch::createSerial(QStringLiteral("com.airplay.mirrordecode")))
{
    m_decoding->pictureHander = std::move(pictureHander);
}

MirroringVideo::~MirroringVideo()
{
    m_decoding->closed = true;
}

void MirroringVideo::setStreamKey(const std::array<uint8_t, 16>& key, const std::array<uint8_t, 16>& iv)
{
    m_keyed = aes_ctr_stream_start(m_stream.get(), key.data(), iv.data()) == 0;
}

void MirroringVideo::handlePacket(int32_t type, QByteArray& payload, double arrivedAt)
{
    if (type == Video && m_keyed) {
        auto* bytes = reinterpret_cast<uint8_t*>(payload.data());
        aes_ctr_stream_apply(m_stream.get(), bytes, bytes, size_t(payload.size()));
    }
    if (m_packetHander)
        m_packetHander(payload, type);
    const std::shared_ptr<Decoding> decoding = m_decoding;
    if (type == Video) {
        m_decodeQueue->async([decoding, payload, arrivedAt] {
            if (decoding->closed || !decoding->decoder)
                return;
            decoding->arrivedAt = arrivedAt;
            decoding->decoder->decodeFrame(reinterpret_cast<const uint8_t*>(payload.constData()),
                                           size_t(payload.size()));
        });
    } else if (type == CodecRecord) {
        // A record shorter than its own lengths says nothing of the stream.
        const std::optional<H264ParameterSets> sets = readCodecRecord(payload);
        if (!sets)
            return;
        m_decodeQueue->async([decoding, sets = *sets] {
            if (decoding->closed)
                return;
            if (!decoding->decoder) {
                decoding->decoder = std::make_unique<platform::media::H264VideoDecoder>();
                // Pictures come out of the call that decodes their packet.
                Decoding* raw = decoding.get();
                decoding->decoder->setNewFrameAvailable(
                    [raw](const platform::media::PixelBufferPtr& picture) {
                        if (!raw->closed && raw->pictureHander)
                            raw->pictureHander(picture, raw->arrivedAt);
                    });
            }
            decoding->decoder->setupWithSPS(sets.sps, sets.pps);
        });
    }
}

const platform::media::H264VideoDecoder* MirroringVideo::videoDecoder() const
{
    const platform::media::H264VideoDecoder* decoder = nullptr;
    m_decodeQueue->sync([&] { decoder = m_decoding->decoder.get(); });
    return decoder;
}

} // namespace app
