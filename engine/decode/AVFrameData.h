#pragma once

#include "platform/media/PixelBuffer.h"

#include <cstdint>
#include <functional>

namespace engine {

// The decoder's record of one decoded picture or piece of sound, passed by
// value. Which fields own memory is told by `kind` and the two flags, as
// releaseFrame() applies them; a record copied by plain assignment shares
// that memory, so exactly one copy may be released.
struct AVFrameData
{
    enum Kind : std::int32_t {
        NoKind = 0, // the sound readers leave it so
        PackedRGB = 1,
        PCM = 2,
        PlanarYUV420 = 3,
        PixelBufferPicture = 4,
        BiPlanarYUV420 = 5, // luma, then interleaved chroma
    };

    // PackedRGB: the RGB24 bytes (malloc'd); PCM and sound pieces: interleaved
    // signed 16-bit samples.
    void* data = nullptr;
    // PackedRGB: bytes of `data`; sound: samples per channel.
    std::int32_t size = 0;
    float time = 0;        // seconds on the file's own clock
    float displayTime = 0; // seconds the frame is shown or played at
    float duration = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t kind = NoKind;
    std::uint8_t* plane0 = nullptr;
    std::uint8_t* plane1 = nullptr;
    std::uint8_t* plane2 = nullptr;
    std::int32_t stride0 = 0;
    std::int32_t stride1 = 0;
    std::int32_t stride2 = 0;
    // True: planes of PlanarYUV420 and BiPlanarYUV420 come from av_malloc,
    // and a PixelBufferPicture borrows its buffer. False: PlanarYUV420 planes
    // come from malloc, and a PixelBufferPicture holds a reference announced
    // through the pixel-buffer hook.
    bool planesAllocated = true;
    // plane1 and plane2 were allocated apart from plane0.
    bool chromaAllocated = false;
    // The planes lie in the decoder's current frame: valid until its next
    // read, and nobody frees them (pixelBuffer, when set, keeps them valid
    // for as long as it is held).
    bool planesBorrowed = false;
    float rotation = 0; // degrees
    // The buffer of a PixelBufferPicture record, or the decoded picture whose
    // planes a PlanarYUV420 record borrows. The pointer itself keeps the
    // buffer alive for as long as any copy of the record holds it.
    platform::media::PixelBufferPtr pixelBuffer;
};

// Called with release false when a record takes a reference on a pixel
// buffer and with true when it gives one up, so that the decoder's owner can
// account for the buffers it has handed out.
using PixelBufferHook = std::function<void(const platform::media::PixelBufferPtr& buffer, bool release)>;

// One variable-speed segment: from `sourceStart` (source seconds) to the next
// segment's start, the last one to the end, at `speed`.
struct AVSpeedNode
{
    float sourceStart = 0;
    float speed = 1;
    float extra = 0; // carried along, never read by the decoder
};

// Frees what the record owns (see AVFrameData) and clears those fields; a
// record whose width is not positive is left alone.
void releaseFrame(AVFrameData& record, const PixelBufferHook& hook = {});

// A copy that may be released on its own: size, kind, rotation, duration,
// data, picture size and planesAllocated carry over. A pixel buffer gets one
// more reference (announced through `hook`); a PlanarYUV420 record gets its
// own luma plane, rows packed, from the allocator that `planesAllocated`
// names, while its chroma planes are shared. The times stay 0.
AVFrameData copyFrameRecord(const AVFrameData& record, const PixelBufferHook& hook = {});

struct PicturePlanes;

// Fills the record's planes with `picture` scaled (SWS_FAST_BILINEAR) to the
// record's width and height as YUV 4:2:0: one av_malloc'd block that plane0
// points to, rows packed. False, and no planes, when the sizes are empty or
// the scaler cannot work on the picture.
bool scaleIntoYUVRecord(const PicturePlanes& picture, AVFrameData& record);

// A PlanarYUV420 record of an RGBA picture (4 bytes a pixel, rows of 4 x
// width bytes): the three planes lie in one av_malloc'd block that plane0
// points to, rows packed, and planesAllocated is set. Without a scaler for the
// picture the record keeps no planes. The pixels stay the caller's.
AVFrameData yuvFrameFromRGBA(const std::uint8_t* pixels, int width, int height);

} // namespace engine
