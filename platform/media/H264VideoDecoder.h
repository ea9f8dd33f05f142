#pragma once

#include "platform/foundation/Guarded.h"
#include "platform/media/FFmpegHandles.h"
#include "platform/media/PixelBuffer.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace platform::media {

class PictureScaler;

// Turns a mirrored H.264 stream into BGRA32 pictures. Each picture is
// converted from the decoder's YUV when it is first used (a 60 fps phone's
// pictures are mostly replaced before anyone looks), on the user's thread;
// a limited-range YUV 4:2:0 picture is also its source picture. The stream comes as
// its parameter sets (one SPS, one PPS) and then access units in
// length-prefixed form: each NAL unit preceded by its length in 4 bytes,
// big-endian, as a codec record (avcC) with those sets describes it. Each
// unit is decoded within decodeFrame(), and every picture it completes
// reaches newFrameAvailable before that returns: the caller's bytes need
// to stay valid for the call only.
//
// Lifecycle: made empty; setupWithSPS() opens a decoder for its sets and
// keeps it while the same sets come again; different sets drain the old
// decoder (its pictures still arrive) and open a new one. Sets no decoder
// accepts leave none, and decodeFrame() then does nothing until sets that
// work arrive. clean() and destruction drain and drop the decoder.
//
// Not thread-safe: made, used and destroyed by one thread at a time, on
// which newFrameAvailable is called.
class H264VideoDecoder
{
public:
    // A decoded picture; never null.
    using NewFrameAvailable = std::function<void(const PixelBufferPtr& pixelBuffer)>;

    H264VideoDecoder();
    ~H264VideoDecoder();
    H264VideoDecoder(const H264VideoDecoder&) = delete;
    H264VideoDecoder& operator=(const H264VideoDecoder&) = delete;

    // Prepares the decoder for these parameter sets (NAL units without a
    // length or start code).
    void setupWithSPS(const QByteArray& sps, const QByteArray& pps);
    // Decodes one access unit; a unit that does not decode gives no picture.
    void decodeFrame(const uint8_t* bytes, size_t bufferLen);
    // Hands over the pictures still under way and drops the decoder.
    void clean();

    // Whether a decoder is open: set up with sets it accepted, not cleaned.
    bool isReady() const { return bool(m_decoder); }

    const NewFrameAvailable& newFrameAvailable() const { return m_newFrameAvailable; }
    void setNewFrameAvailable(NewFrameAvailable callback) { m_newFrameAvailable = std::move(callback); }

private:
    // Sends `packet` (null drains) and hands on every picture ready.
    void decodePacket(const AVPacket* packet);

    QByteArray m_sps;
    QByteArray m_pps;
    CodecContextPtr m_decoder;
    FramePtr m_picture;
    PacketPtr m_packet;
    // Shared with the pictures still to convert, which may outlive the
    // decoder and be converted on any thread.
    std::shared_ptr<Guarded<PictureScaler>> m_scaler;
    NewFrameAvailable m_newFrameAvailable;
};

} // namespace platform::media
