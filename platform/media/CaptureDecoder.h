#pragma once

#include "platform/media/FFmpegHandles.h"
#include "platform/media/PixelBuffer.h"

#include <cstdint>
#include <functional>

struct AVCodecParameters;

namespace platform::media {

// Turns the packets of one capture stream into pictures or sound, as the
// capture path reads every device: raw pictures in a layout of ours are
// wrapped without a copy; other raw layouts (a camera's YUYV) and compressed
// pictures (a camera's MJPEG) are decoded and, when their layout is not one
// of ours, converted to BGRA32; sound is decoded as it comes.
//
// One stream, one thread at a time.
class CaptureDecoder
{
public:
    using PictureHandler = std::function<void(const PixelBufferPtr& picture, int64_t pts)>;
    using SoundHandler = std::function<void(const AVFrame* frame)>;

    // `parameters` must outlive the decoder (a stream's own parameters).
    // A stream that no decoder reads gives nothing.
    explicit CaptureDecoder(const AVCodecParameters* parameters);
    ~CaptureDecoder();
    CaptureDecoder(CaptureDecoder&&) noexcept;
    CaptureDecoder& operator=(CaptureDecoder&&) noexcept;

    bool isVideo() const;
    // Hands what `packet` completes to the handler of the stream's kind, in
    // order with the packet's (or the decoded frame's) time in the stream's
    // time base; a decoder may hold a picture back for a later packet.
    void decode(AVPacket* packet, const PictureHandler& pictures, const SoundHandler& sound);

private:
    PixelBufferPtr wrapRawPicture(AVPacket* packet) const;
    PixelBufferPtr pictureFromFrame(const AVFrame* frame);

    const AVCodecParameters* m_parameters;
    CodecContextPtr m_decoder;
    struct ConverterInput
    {
        int width = 0;
        int height = 0;
        int format = -1;
        bool operator==(const ConverterInput&) const = default;
    };
    SwsContextPtr m_converter;
    ConverterInput m_converterInput;
    FramePtr m_frame;
};

} // namespace platform::media
