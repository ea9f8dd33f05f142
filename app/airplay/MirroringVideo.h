#pragma once

#include "app/airplay/PairingRecord.h"
#include "platform/foundation/Dispatch.h"
#include "platform/media/H264VideoDecoder.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace app {

// What the packets of a mirroring connection become. Video payloads (type
// 0) are decrypted in place by one counter-mode stream whose keystream runs
// on from payload to payload; every packet then reaches `packetHander`.
// Codec records (type 1) and video payloads go on, in order, to a serial
// decoding queue of their own: codec records set up the H.264 decoder, made
// on the first of them and kept; video payloads are decoded, and each
// picture reaches `pictureHander` there, with the moment its packet
// arrived. A busy machine may decode late; the moment a packet arrived does
// not change, so the pictures keep their place against the sound, which
// arrives without waiting for them. Other types only reach `packetHander`.
//
// handlePacket() and setStreamKey() on one thread (the mirroring thread),
// where `packetHander` is called; `pictureHander` runs on the decoding
// queue. Destroying it drops the packets not yet decoded.
class MirroringVideo
{
public:
    enum PacketType : int32_t { Video = 0, CodecRecord = 1 };

    using PacketHander = std::function<void(const QByteArray& payload, int32_t type)>;
    // (a decoded picture, when its packet arrived in steadySeconds())
    using PictureHander =
        std::function<void(const platform::media::PixelBufferPtr& picture, double arrivedAt)>;

    MirroringVideo(PacketHander packetHander, PictureHander pictureHander);
    ~MirroringVideo();
    MirroringVideo(const MirroringVideo&) = delete;
    MirroringVideo& operator=(const MirroringVideo&) = delete;

    // Restarts the keystream at this key and initial counter block.
    void setStreamKey(const std::array<uint8_t, 16>& key, const std::array<uint8_t, 16>& iv);
    // Handles one packet that arrived at `arrivedAt`; a video payload is
    // decrypted in place.
    void handlePacket(int32_t type, QByteArray& payload, double arrivedAt);

    // The decoder, none before the first codec record, once every packet
    // handed in so far has been decoded.
    const platform::media::H264VideoDecoder* videoDecoder() const;

private:
    // What the decoding queue works on.
    struct Decoding;

    PacketHander m_packetHander;
    AesCtrStreamPtr m_stream;
    bool m_keyed = false;
    std::shared_ptr<Decoding> m_decoding;
    platform::DispatchQueuePtr m_decodeQueue;
};

} // namespace app
