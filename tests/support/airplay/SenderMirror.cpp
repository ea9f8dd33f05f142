#include "support/airplay/SenderMirror.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>

namespace airplaysender {

namespace {

struct EncoderDeleter
{
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameDeleter
{
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketDeleter
{
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

constexpr std::uint8_t kSpsType = 7;
constexpr std::uint8_t kPpsType = 8;

// The NAL units of an Annex-B byte run, without their start codes.
std::vector<Bytes> splitAnnexB(const std::uint8_t* data, size_t size)
{
    std::vector<Bytes> units;
    size_t start = 0;
    bool inUnit = false;
    size_t i = 0;
    while (i + 3 <= size) {
        if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1) {
            if (inUnit) {
                size_t end = i;
                while (end > start && data[end - 1] == 0)
                    --end;
                units.emplace_back(data + start, data + end);
            }
            i += 3;
            start = i;
            inUnit = true;
        } else {
            ++i;
        }
    }
    if (inUnit && start < size)
        units.emplace_back(data + start, data + size);
    return units;
}

void appendBigEndian(Bytes& out, std::uint32_t value, int bytes)
{
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        out.push_back(std::uint8_t(value >> shift));
}

// Luma and chroma of picture `index`: diagonal bands that slide, and a
// square that crosses the screen, so that every picture differs and motion
// search finds work.
void paintPattern(AVFrame* frame, int index)
{
    for (int y = 0; y < frame->height; ++y) {
        std::uint8_t* row = frame->data[0] + y * frame->linesize[0];
        for (int x = 0; x < frame->width; ++x)
            row[x] = std::uint8_t(((x + 3 * index) ^ (y + 2 * index)) & 0xFF);
    }
    const int side = frame->width / 5;
    const int left = (index * 17) % (frame->width - side);
    const int top = (index * 29) % (frame->height - side);
    for (int y = top; y < top + side; ++y)
        std::fill_n(frame->data[0] + y * frame->linesize[0] + left, side, std::uint8_t(235));
    for (int plane = 1; plane < 3; ++plane) {
        for (int y = 0; y < frame->height / 2; ++y) {
            std::uint8_t* row = frame->data[plane] + y * frame->linesize[plane];
            for (int x = 0; x < frame->width / 2; ++x)
                row[x] = std::uint8_t(plane == 1 ? (x + index) & 0xFF : (y + 2 * index) & 0xFF);
        }
    }
}

void requireOk(int result, const char* what)
{
    if (result < 0)
        throw std::runtime_error(std::string("libx264 ") + what + " failed");
}

// A flash: the whole picture white.
void paintWhite(AVFrame* frame)
{
    for (int plane = 0; plane < 3; ++plane) {
        const int rows = plane == 0 ? frame->height : frame->height / 2;
        const int columns = plane == 0 ? frame->width : frame->width / 2;
        const auto value = std::uint8_t(plane == 0 ? 235 : 128);
        for (int y = 0; y < rows; ++y)
            std::fill_n(frame->data[plane] + y * frame->linesize[plane], columns, value);
    }
}

// `frames` pictures, picture `index` painted by `paint`, encoded as a
// mirroring sender does: one key frame, then predicted pictures only, none
// held back for reordering.
MirrorStream encodePictures(int width, int height, int frames, int frameRate,
                            const std::function<void(AVFrame*, int)>& paint)
{
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec)
        throw std::runtime_error("no libx264 encoder");
    std::unique_ptr<AVCodecContext, EncoderDeleter> encoder(avcodec_alloc_context3(codec));
    encoder->width = width;
    encoder->height = height;
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    encoder->time_base = {1, frameRate};
    encoder->framerate = {frameRate, 1};
    encoder->gop_size = frames + 1;
    encoder->max_b_frames = 0;
    encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(encoder->priv_data, "preset", "veryfast", 0);
    av_opt_set(encoder->priv_data, "tune", "zerolatency", 0);
    av_opt_set(encoder->priv_data, "profile", "high", 0);
    requireOk(avcodec_open2(encoder.get(), codec, nullptr), "open");

    MirrorStream stream;
    for (const Bytes& unit : splitAnnexB(encoder->extradata, size_t(encoder->extradata_size))) {
        if (!unit.empty() && (unit[0] & 0x1F) == kSpsType && stream.sps.empty())
            stream.sps = unit;
        else if (!unit.empty() && (unit[0] & 0x1F) == kPpsType && stream.pps.empty())
            stream.pps = unit;
    }
    if (stream.sps.empty() || stream.pps.empty())
        throw std::runtime_error("libx264 gave no parameter sets");

    std::unique_ptr<AVFrame, FrameDeleter> frame(av_frame_alloc());
    std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
    frame->width = width;
    frame->height = height;
    frame->format = AV_PIX_FMT_YUV420P;
    requireOk(av_frame_get_buffer(frame.get(), 0), "picture");
    const auto collect = [&] {
        while (avcodec_receive_packet(encoder.get(), packet.get()) >= 0) {
            Bytes unit;
            for (const Bytes& nal : splitAnnexB(packet->data, size_t(packet->size))) {
                appendBigEndian(unit, std::uint32_t(nal.size()), 4);
                unit.insert(unit.end(), nal.begin(), nal.end());
            }
            stream.units.push_back(std::move(unit));
            av_packet_unref(packet.get());
        }
    };
    for (int index = 0; index < frames; ++index) {
        requireOk(av_frame_make_writable(frame.get()), "picture");
        paint(frame.get(), index);
        frame->pts = index;
        requireOk(avcodec_send_frame(encoder.get(), frame.get()), "encode");
        collect();
    }
    requireOk(avcodec_send_frame(encoder.get(), nullptr), "drain");
    collect();
    return stream;
}

} // namespace

MirrorStream encodeMirrorPattern(int width, int height, int frames, int frameRate)
{
    return encodePictures(width, height, frames, frameRate, paintPattern);
}

MirrorStream encodeFlashingSecond(int width, int height, int frameRate)
{
    return encodePictures(width, height, frameRate, frameRate, [](AVFrame* frame, int index) {
        if (index < kFlashFrames)
            paintWhite(frame);
        else
            paintPattern(frame, index);
    });
}

Bytes codecRecord(const Bytes& sps, const Bytes& pps)
{
    Bytes record{1, sps.at(1), sps.at(2), sps.at(3), 0xFF, 0xE1};
    appendBigEndian(record, std::uint32_t(sps.size()), 2);
    record.insert(record.end(), sps.begin(), sps.end());
    record.push_back(1);
    appendBigEndian(record, std::uint32_t(pps.size()), 2);
    record.insert(record.end(), pps.begin(), pps.end());
    return record;
}

Bytes annexB(const MirrorStream& stream)
{
    static const Bytes startCode{0, 0, 0, 1};
    Bytes out;
    for (const Bytes* set : {&stream.sps, &stream.pps}) {
        out.insert(out.end(), startCode.begin(), startCode.end());
        out.insert(out.end(), set->begin(), set->end());
    }
    for (const Bytes& unit : stream.units) {
        size_t at = 0;
        while (at + 4 <= unit.size()) {
            const size_t length = size_t(unit[at]) << 24 | size_t(unit[at + 1]) << 16 | size_t(unit[at + 2]) << 8 |
                                  size_t(unit[at + 3]);
            at += 4;
            out.insert(out.end(), startCode.begin(), startCode.end());
            out.insert(out.end(), unit.begin() + long(at), unit.begin() + long(at + length));
            at += length;
        }
    }
    return out;
}

Bytes mirroringPacket(std::int8_t type, const Bytes& payload)
{
    Bytes packet(128, 0);
    const auto size = std::uint32_t(payload.size());
    for (int i = 0; i < 4; ++i)
        packet[size_t(i)] = std::uint8_t(size >> (8 * i));
    packet[4] = std::uint8_t(type);
    packet.insert(packet.end(), payload.begin(), payload.end());
    return packet;
}

Bytes mirroringPackets(const MirrorStream& stream, CounterStream& cipher, bool heartbeats)
{
    Bytes out = mirroringPacket(1, codecRecord(stream.sps, stream.pps));
    for (const Bytes& unit : stream.units) {
        const Bytes packet = mirroringPacket(0, cipher.apply(unit));
        out.insert(out.end(), packet.begin(), packet.end());
        if (heartbeats) {
            const Bytes heartbeat = mirroringPacket(2, Bytes{'b', 'e', 'a', 't'});
            out.insert(out.end(), heartbeat.begin(), heartbeat.end());
        }
    }
    return out;
}

std::string sendMirroring(const std::string& host, std::uint16_t dataPort, const Bytes& key, const Bytes& iv,
                          const MirrorStream& stream)
{
    SenderConnection connection;
    if (std::string error = connection.connectTo(host, dataPort); !error.empty())
        return error;
    CounterStream cipher(key, iv);
    if (!connection.sendRaw(mirroringPackets(stream, cipher, true)))
        return "the mirroring connection broke";
    return {};
}

} // namespace airplaysender
