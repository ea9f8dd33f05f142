#include "platform/media/H264VideoDecoder.h"

#include "platform/media/MediaDecoding.h"

#include <climits>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/mem.h>
}

namespace platform::media {

namespace {

// The codec record (avcC) that describes length-prefixed units with one
// SPS and one PPS: version 1, the SPS's profile, compatibility and level,
// 4-byte unit lengths (0xFF), one SPS (0xE1), one PPS. Empty when the SPS
// is too short to have those fields or a set is too long for its length.
QByteArray codecRecord(const QByteArray& sps, const QByteArray& pps)
{
    constexpr qsizetype kProfileFieldsEnd = 4;
    constexpr qsizetype kMaxSetLength = 0xFFFF;
    if (sps.size() < kProfileFieldsEnd || pps.isEmpty() || sps.size() > kMaxSetLength ||
        pps.size() > kMaxSetLength)
        return {};
    QByteArray record;
    record.reserve(11 + sps.size() + pps.size());
    record.append(char(1)).append(sps.mid(1, 3)).append(char(0xFF)).append(char(0xE1));
    record.append(char(sps.size() >> 8)).append(char(sps.size() & 0xFF)).append(sps);
    record.append(char(1));
    record.append(char(pps.size() >> 8)).append(char(pps.size() & 0xFF)).append(pps);
    return record;
}

CodecContextPtr openDecoder(const QByteArray& record)
{
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    if (!codec)
        return nullptr;
    CodecContextPtr decoder(avcodec_alloc_context3(codec));
    if (!decoder)
        return nullptr;
    decoder->extradata = static_cast<uint8_t*>(av_mallocz(size_t(record.size()) + AV_INPUT_BUFFER_PADDING_SIZE));
    if (!decoder->extradata)
        return nullptr;
    memcpy(decoder->extradata, record.constData(), size_t(record.size()));
    decoder->extradata_size = int(record.size());
    // Every unit's pictures come out of the call that decodes it: no
    // picture threads (each would hold one back) and no holding back for
    // reordering, which a mirrored screen's stream does not use. The slices
    // of one picture decode side by side: a phone's screen at 60 pictures
    // a second is more than one core decodes in time, and a picture that
    // falls behind falls ever further behind the sound.
    decoder->thread_type = FF_THREAD_SLICE;
    decoder->thread_count = 0;
    decoder->flags |= AV_CODEC_FLAG_LOW_DELAY;
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return nullptr;
    return decoder;
}

} // namespace

H264VideoDecoder::H264VideoDecoder()
    : m_picture(av_frame_alloc()), m_packet(av_packet_alloc()),
      m_scaler(std::make_shared<Guarded<PictureScaler>>(PictureScaler::Quality::Fast))
{}

H264VideoDecoder::~H264VideoDecoder()
{
    clean();
}

void H264VideoDecoder::setupWithSPS(const QByteArray& sps, const QByteArray& pps)
{
    if (m_decoder && sps == m_sps && pps == m_pps)
        return;
    clean();
    const QByteArray record = codecRecord(sps, pps);
    if (record.isEmpty())
        return;
    m_decoder = openDecoder(record);
    if (!m_decoder)
        return;
    m_sps = sps;
    m_pps = pps;
}

void H264VideoDecoder::decodeFrame(const uint8_t* bytes, size_t bufferLen)
{
    if (!m_decoder || !bytes || bufferLen == 0 || bufferLen > size_t(INT_MAX) || !m_packet || !m_picture)
        return;
    // libavcodec takes a padded copy of a packet that has no buffer of its
    // own, so the caller's bytes need neither padding nor to outlive the call.
    m_packet->data = const_cast<uint8_t*>(bytes);
    m_packet->size = int(bufferLen);
    decodePacket(m_packet.get());
    m_packet->data = nullptr;
    m_packet->size = 0;
}

void H264VideoDecoder::clean()
{
    if (m_decoder)
        decodePacket(nullptr);
    m_decoder.reset();
    m_sps.clear();
    m_pps.clear();
}

void H264VideoDecoder::decodePacket(const AVPacket* packet)
{
    platform::media::decodePacket(m_decoder.get(), packet, m_picture.get(), [this](AVFrame* picture) {
        if (!m_newFrameAvailable)
            return true;
        // Our own reference: the decoder reuses its frame for the next picture.
        std::shared_ptr<AVFrame> decoded(av_frame_clone(picture), [](AVFrame* frame) { av_frame_free(&frame); });
        if (!decoded)
            return true;
        auto convert = [decoded, scaler = m_scaler] {
            return scaler->with([&](PictureScaler& s) { return s.scale(decoded.get()); });
        };
        // A full-range picture has no PixelFormat that says so.
        const bool describable = decoded->format == AV_PIX_FMT_YUV420P && decoded->color_range != AVCOL_RANGE_JPEG;
        if (PixelBufferPtr buffer =
                PixelBuffer::deferred(PixelFormat::BGRA32, decoded->width, decoded->height, std::move(convert),
                                      describable ? PixelBuffer::fromAVFrame(decoded.get()) : nullptr))
            m_newFrameAvailable(buffer);
        return true;
    });
}

} // namespace platform::media
