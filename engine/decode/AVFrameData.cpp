#include "engine/decode/AVFrameData.h"

#include "engine/decode/PictureScaling.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

void freeRecordPlanes(AVFrameData& record, void (*freeBlock)(void*))
{
    freeBlock(record.plane0);
    record.plane0 = nullptr;
    if (record.chromaAllocated) {
        freeBlock(record.plane1);
        freeBlock(record.plane2);
    }
    record.plane1 = nullptr;
    record.plane2 = nullptr;
}

} // namespace

void releaseFrame(AVFrameData& record, const PixelBufferHook& hook)
{
    if (record.width <= 0)
        return;
    if (record.planesBorrowed) {
        record.plane0 = record.plane1 = record.plane2 = nullptr;
        return;
    }
    const bool planar =
        record.kind == AVFrameData::PlanarYUV420 || record.kind == AVFrameData::BiPlanarYUV420;
    if (record.planesAllocated) {
        if (planar)
            freeRecordPlanes(record, [](void* block) { av_free(block); });
        // A borrowed buffer: only this record's pointer goes.
        record.pixelBuffer.reset();
        return;
    }
    if (record.kind == AVFrameData::PixelBufferPicture && record.pixelBuffer) {
        if (hook)
            hook(record.pixelBuffer, true);
        record.pixelBuffer.reset();
    } else if (record.kind == AVFrameData::PlanarYUV420) {
        freeRecordPlanes(record, [](void* block) { std::free(block); });
    }
}

AVFrameData copyFrameRecord(const AVFrameData& record, const PixelBufferHook& hook)
{
    AVFrameData copy;
    copy.size = record.size;
    copy.kind = record.kind;
    copy.rotation = record.rotation;
    copy.duration = record.duration;
    copy.data = record.data;
    copy.width = record.width;
    copy.height = record.height;
    copy.planesAllocated = record.planesAllocated;
    if (record.kind == AVFrameData::PixelBufferPicture && record.pixelBuffer) {
        copy.pixelBuffer = record.pixelBuffer;
        if (hook)
            hook(copy.pixelBuffer, false);
    }
    if (record.kind == AVFrameData::PlanarYUV420 && record.plane0 && record.width > 0 && record.height > 0) {
        const size_t rowBytes = size_t(record.width);
        const size_t bytes = rowBytes * size_t(record.height);
        auto* luma =
            static_cast<std::uint8_t*>(record.planesAllocated ? av_malloc(bytes) : std::malloc(bytes));
        if (luma) {
            for (int y = 0; y < record.height; ++y)
                std::memcpy(luma + y * rowBytes, record.plane0 + size_t(y) * size_t(record.stride0),
                            rowBytes);
        }
        copy.plane0 = luma;
        copy.stride0 = record.width;
        copy.plane1 = record.plane1;
        copy.plane2 = record.plane2;
        copy.stride1 = record.stride1;
        copy.stride2 = record.stride2;
    }
    return copy;
}

bool scaleIntoYUVRecord(const PicturePlanes& picture, AVFrameData& record)
{
    if (record.width <= 0 || record.height <= 0)
        return false;
    const int bytes = av_image_get_buffer_size(AV_PIX_FMT_YUV420P, record.width, record.height, 1);
    auto* block = static_cast<std::uint8_t*>(bytes > 0 ? av_malloc(size_t(bytes)) : nullptr);
    if (!block)
        return false;
    PicturePlanes yuv{AV_PIX_FMT_YUV420P, record.width, record.height};
    av_image_fill_arrays(yuv.planes.data(), yuv.strides.data(), block, AV_PIX_FMT_YUV420P, record.width,
                         record.height, 1);
    if (!scalePicture(picture, yuv, SWS_FAST_BILINEAR)) {
        av_free(block);
        return false;
    }
    record.plane0 = yuv.planes[0];
    record.plane1 = yuv.planes[1];
    record.plane2 = yuv.planes[2];
    record.stride0 = yuv.strides[0];
    record.stride1 = yuv.strides[1];
    record.stride2 = yuv.strides[2];
    return true;
}

AVFrameData yuvFrameFromRGBA(const std::uint8_t* pixels, int width, int height)
{
    AVFrameData record;
    record.kind = AVFrameData::PlanarYUV420;
    record.width = width;
    record.height = height;
    if (!pixels)
        return record;
    PicturePlanes rgba{AV_PIX_FMT_RGBA, width, height};
    rgba.planes[0] = const_cast<std::uint8_t*>(pixels); // read only
    rgba.strides[0] = 4 * width;
    scaleIntoYUVRecord(rgba, record);
    return record;
}

} // namespace engine
