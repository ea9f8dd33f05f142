#pragma once

#include "app/airplay/PairingRecord.h"
#include "platform/media/H264VideoDecoder.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace app {

// What the packets of a mirroring connection become. Video payloads (type
// 0) are decrypted in place by one counter-mode stream whose keystream runs
// on from payload to payload; every packet then reaches `packetHander`;
// codec records (type 1) set up the H.264 decoder, made on the first of
// them and kept; video payloads are decoded, and each picture reaches
// `pictureHander`. Other types only reach `packetHander`.
//
// Not thread-safe: used on the mirroring thread, where both handers are
// called.
class MirroringVideo
{
public:
    enum PacketType : int32_t { Video = 0, CodecRecord = 1 };

    using PacketHander = std::function<void(const QByteArray& payload, int32_t type)>;
    using PictureHander = platform::media::H264VideoDecoder::NewFrameAvailable;

    MirroringVideo(PacketHander packetHander, PictureHander pictureHander);
    ~MirroringVideo();
    MirroringVideo(const MirroringVideo&) = delete;
    MirroringVideo& operator=(const MirroringVideo&) = delete;

    // Restarts the keystream at this key and initial counter block.
    void setStreamKey(const std::array<uint8_t, 16>& key, const std::array<uint8_t, 16>& iv);
    // Handles one packet; a video payload is decrypted in place.
    void handlePacket(int32_t type, QByteArray& payload);

    // The decoder, none before the first codec record.
    const platform::media::H264VideoDecoder* videoDecoder() const { return m_videoDecoder.get(); }

private:
    PacketHander m_packetHander;
    PictureHander m_pictureHander;
    AesCtrStreamPtr m_stream;
    bool m_keyed = false;
    std::unique_ptr<platform::media::H264VideoDecoder> m_videoDecoder;
};

} // namespace app
