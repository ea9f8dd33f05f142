#pragma once

#include "platform/media/FFmpegHandles.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct AVStream;

namespace platform::media {

// The player's picture decoder. Frame threading costs CPU time on every
// picture, so plain play decodes on the few threads of
// openRealTimeDecoder(); an exact seek decodes its way from the key frame
// before its target on as many threads as FFmpeg sees fit, which scrubbing
// needs to keep up. After a seek, play goes on with the threaded decoder up
// to the next key frame and hands over to the lean one there: the key frame
// and any pictures that lead it (which may refer to pictures before it) are
// still shown from the threaded decoder, the lean one decodes them again to
// have the same references without showing them, and no picture is lost or
// repeated.
//
// Owned by the decoding thread and used on it alone.
class PlayerVideoDecoder
{
public:
    // Null when the track's codec is unknown or refuses it.
    static std::unique_ptr<PlayerVideoDecoder> open(const AVStream* stream);
    ~PlayerVideoDecoder();
    PlayerVideoDecoder(const PlayerVideoDecoder&) = delete;
    PlayerVideoDecoder& operator=(const PlayerVideoDecoder&) = delete;

    // Forgets every picture under way, for a seek: what follows is decoded
    // on the threaded decoder until a hand-over.
    void flush();

    // Sends `packet` (null: the end of the track, which drains the decoder
    // and readies it for more) and hands each picture that is then ready to
    // `frame`, which answers false to have the rest dropped; answers false
    // when it did. `playsOn`: play goes forward at no more than the track's
    // own pace, which the lean decoder keeps up with, so that a key frame
    // hands over to it.
    bool decode(const AVPacket* packet, bool playsOn, const std::function<bool(AVFrame*)>& frame);

    // Whether the next packets go to the threaded decoder.
    bool decodesThreaded() const { return m_active == m_threaded.get(); }

private:
    PlayerVideoDecoder(CodecContextPtr lean, CodecContextPtr threaded);

    // The key frame a hand-over waits at and the packets from it on, which
    // the lean decoder must see too.
    struct HandOver
    {
        int64_t keyTime = 0;
        std::vector<PacketPtr> packets;
    };

    void decodeOnActive(const AVPacket* packet, bool playsOn, const std::function<bool(AVFrame*)>& frame);
    bool startsHandOver(const AVPacket* packet, bool playsOn) const;
    // The threaded decoder shows what it has, the lean one takes over.
    void completeHandOver(const std::function<bool(AVFrame*)>& frame);
    // Sends `packet` to `decoder`; the lean one keeps back its pictures up
    // to a hand-over's key frame, which the threaded one showed already.
    void decodeOn(AVCodecContext* decoder, const AVPacket* packet,
                  const std::function<bool(AVFrame*)>& frame);

    CodecContextPtr m_lean;
    CodecContextPtr m_threaded; // null when the lean decoder is as threaded
    AVCodecContext* m_active = nullptr;
    std::optional<HandOver> m_handOver;
    // After a hand-over, the lean decoder's pictures up to this time were
    // shown already.
    std::optional<int64_t> m_shownThrough;
    FramePtr m_scratch;
};

} // namespace platform::media
