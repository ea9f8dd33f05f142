#include "platform/media/CaptureDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <array>

namespace platform::media {

CaptureDecoder::CaptureDecoder(const AVCodecParameters* parameters)
    : m_parameters(parameters), m_frame(av_frame_alloc())
{
    if (const AVCodec* codec = avcodec_find_decoder(parameters->codec_id)) {
        CodecContextPtr decoder(avcodec_alloc_context3(codec));
        if (decoder && avcodec_parameters_to_context(decoder.get(), parameters) >= 0 &&
            avcodec_open2(decoder.get(), codec, nullptr) >= 0)
            m_decoder = std::move(decoder);
    }
}

CaptureDecoder::~CaptureDecoder() = default;
CaptureDecoder::CaptureDecoder(CaptureDecoder&&) noexcept = default;
CaptureDecoder& CaptureDecoder::operator=(CaptureDecoder&&) noexcept = default;

bool CaptureDecoder::isVideo() const
{
    return m_parameters->codec_type == AVMEDIA_TYPE_VIDEO;
}

PixelBufferPtr CaptureDecoder::wrapRawPicture(AVPacket* packet) const
{
    const AVCodecParameters* par = m_parameters;
    const PixelFormat pixelFormat = fromAVPixelFormat(par->format);
    if (pixelFormat == PixelFormat::Unknown ||
        packet->size < av_image_get_buffer_size(AVPixelFormat(par->format), par->width, par->height, 1))
        return nullptr;
    uint8_t* data[4] = {};
    int lines[4] = {};
    if (av_image_fill_arrays(data, lines, packet->data, AVPixelFormat(par->format), par->width, par->height,
                             1) < 0)
        return nullptr;
    AVPacket* reference = av_packet_clone(packet);
    if (!reference)
        return nullptr;
    std::array<PixelBuffer::Plane, 3> planes{};
    for (int i = 0; i < 3; ++i)
        planes[i] = {data[i], lines[i]};
    return PixelBuffer::wrap(pixelFormat, par->width, par->height, planes,
                             [reference]() mutable { av_packet_free(&reference); });
}

PixelBufferPtr CaptureDecoder::pictureFromFrame(const AVFrame* frame)
{
    if (fromAVPixelFormat(frame->format) != PixelFormat::Unknown)
        return PixelBuffer::fromAVFrame(frame);
    // Made again only when the pictures change: FFmpeg warns on every
    // converter it checks for a camera's full-range JPEG layout.
    const ConverterInput input{frame->width, frame->height, frame->format};
    if (!m_converter || input != m_converterInput) {
        m_converter.reset(sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format),
                                         frame->width, frame->height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr,
                                         nullptr, nullptr));
        m_converterInput = input;
    }
    PixelBufferPtr out = PixelBuffer::create(PixelFormat::BGRA32, frame->width, frame->height);
    if (!m_converter || !out)
        return nullptr;
    uint8_t* dst[4] = {out->baseAddress()};
    int dstLines[4] = {out->bytesPerRow()};
    sws_scale(m_converter.get(), frame->data, frame->linesize, 0, frame->height, dst, dstLines);
    return out;
}

void CaptureDecoder::decode(AVPacket* packet, const PictureHandler& pictures, const SoundHandler& sound)
{
    if (isVideo() && m_parameters->codec_id == AV_CODEC_ID_RAWVIDEO) {
        if (PixelBufferPtr picture = wrapRawPicture(packet)) {
            if (pictures)
                pictures(picture, packet->pts);
            return;
        }
    }
    if (!m_decoder || !m_frame || avcodec_send_packet(m_decoder.get(), packet) < 0)
        return;
    while (avcodec_receive_frame(m_decoder.get(), m_frame.get()) >= 0) {
        if (isVideo()) {
            if (PixelBufferPtr picture = pictureFromFrame(m_frame.get()); picture && pictures)
                pictures(picture, m_frame->best_effort_timestamp);
        } else if (sound) {
            sound(m_frame.get());
        }
        av_frame_unref(m_frame.get());
    }
}

} // namespace platform::media
