#pragma once

#include "platform/media/FFmpegHandles.h"

#include <cstdint>
#include <deque>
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
// needs to keep up. A track read from its start, with no seek, needs no
// such help and is decoded on the lean decoder from its first packet.
// After a seek, play hands over to the lean decoder: at once when the
// threaded one has had only a few packets since the key frame (a seek to a
// key frame, a clip's start among them), which the lean one decodes again;
// else at the next key frame. Either way the pictures up to the threaded
// decoder's last one, and any that lead it (which may refer to pictures
// before it), are still shown from the threaded decoder, the lean one
// decodes them again to have the same references without showing them, and
// no picture is lost or repeated.
//
// Owned by the decoding thread and used on it alone.
class PlayerVideoDecoder
{
public:
    // Null when the track's codec is unknown or refuses it. Starts on the
    // lean decoder.
    static std::unique_ptr<PlayerVideoDecoder> open(const AVStream* stream);
    // Over decoders the caller opened: `lean` on few threads, `threaded` on
    // more (null, or no more threaded than `lean`: the lean one serves all).
    // Starts on the lean decoder. Null without a lean decoder.
    static std::unique_ptr<PlayerVideoDecoder> fromDecoders(CodecContextPtr lean, CodecContextPtr threaded);
    ~PlayerVideoDecoder();
    PlayerVideoDecoder(const PlayerVideoDecoder&) = delete;
    PlayerVideoDecoder& operator=(const PlayerVideoDecoder&) = delete;

    // Forgets every picture under way, for a seek: what follows is decoded
    // on the threaded decoder until a hand-over.
    void flush();

    // Sends `packet` (null: the end of the track, which drains the decoder;
    // once every picture is received it is ready for more). `playsOn`: play
    // goes forward at no more than the track's own pace, which the lean
    // decoder keeps up with, so that a key frame hands over to it. Every
    // picture ready must be received before the next send.
    void send(const AVPacket* packet, bool playsOn);
    // Moves the next picture that is ready into `frame` (which must hold
    // none); false when none is until more is sent.
    bool receive(AVFrame* frame);

    // send(), then hands each picture that is ready to `frame`, which
    // answers false to have the rest dropped; answers false when it did.
    bool decode(const AVPacket* packet, bool playsOn, const std::function<bool(AVFrame*)>& frame);

    // Whether the next packets go to the threaded decoder.
    bool decodesThreaded() const { return m_active == m_threaded.get(); }
    // The decoder that seeks use, for the stream's properties.
    const AVCodecContext* context() const { return m_threaded ? m_threaded.get() : m_lean.get(); }

private:
    PlayerVideoDecoder(CodecContextPtr lean, CodecContextPtr threaded);

    // Packets past the threaded decoder's delay that a group after a seek
    // may hold and still be handed over at once.
    static constexpr size_t kCatchUpSlack = 2;

    // The key frame a hand-over waits at and the packets from it on, which
    // the lean decoder must see too.
    struct HandOver
    {
        int64_t keyTime = 0;
        std::vector<PacketPtr> packets;
    };

    // After a seek, the threaded decoder's packets from the key frame on
    // while they are few enough for the lean decoder to decode again at once.
    void keepInGroup(const AVPacket* packet);
    // A hand-over of the kept packets, whose latest picture the lean
    // decoder's pictures follow; none when no short group is kept.
    std::optional<HandOver> handOverFromGroup();
    // The threaded decoder gives up what it has, the lean one takes over.
    void completeHandOver();
    // Where packets go now and pictures come from.
    AVCodecContext* current() const { return m_handOver ? m_threaded.get() : m_active; }
    // The next picture of `decoder`; the lean one keeps back its pictures
    // up to a hand-over's key frame, which the threaded one gave already.
    bool receiveFrom(AVCodecContext* decoder, AVFrame* frame);
    // Moves every picture `decoder` has ready behind those kept for the caller.
    void keepReadyFrom(AVCodecContext* decoder);

    CodecContextPtr m_lean;
    CodecContextPtr m_threaded; // null when the lean decoder is as threaded
    AVCodecContext* m_active = nullptr;
    std::optional<HandOver> m_handOver;
    std::optional<std::vector<PacketPtr>> m_group;
    // After a hand-over, the lean decoder's pictures up to this time were
    // given already.
    std::optional<int64_t> m_shownThrough;
    // Pictures the threaded decoder gave up at a hand-over, oldest first.
    std::deque<FramePtr> m_ready;
    FramePtr m_scratch;
};

} // namespace platform::media
