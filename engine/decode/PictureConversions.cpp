#include "engine/decode/PictureConversions.h"

#include "engine/decode/PictureScaling.h"
#include "engine/model/QVVideoGeneral.h"

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <cmath>

namespace engine {

namespace {

// The picture is drawn into a pixel buffer, whose memory the next picture of
// that size reuses once this image is gone, and shown as an image on it.
// BGRA is FFmpeg's RGB32 (a native-endian word) and QImage's ARGB32.
QImage imageFromPicturePlanes(const PicturePlanes& picture, const QSize& size)
{
    const platform::media::PixelBufferPtr buffer =
        platform::media::PixelBuffer::create(platform::media::PixelFormat::BGRA32, size.width(), size.height());
    if (!buffer)
        return {};
    PicturePlanes target{AV_PIX_FMT_RGB32, size.width(), size.height()};
    target.planes[0] = buffer->baseAddress();
    target.strides[0] = buffer->bytesPerRow();
    if (!scalePicture(picture, target, SWS_BICUBIC))
        return {};
    return buffer->sharedImage();
}

} // namespace

void convertYUVToImage(const QVYUVFrame& frame, const std::function<void(const QImage&)>& handler)
{
    const int width = int(frame.width());
    const int height = int(frame.height());
    const int chromaStride = width / 2;
    // The scaler reads (height + 1) / 2 chroma rows of (width + 1) / 2 bytes.
    const qsizetype chromaBytes = qsizetype(chromaStride) * ((height + 1) / 2 - 1) + (width + 1) / 2;
    QImage image;
    if (width > 0 && height > 0 && frame.luma().size() >= qsizetype(width) * height &&
        frame.chromaB().size() >= chromaBytes && frame.chromaR().size() >= chromaBytes) {
        PicturePlanes planes{AV_PIX_FMT_YUV420P, width, height};
        // The scaler only reads the planes.
        planes.planes = {reinterpret_cast<std::uint8_t*>(const_cast<char*>(frame.luma().constData())),
                         reinterpret_cast<std::uint8_t*>(const_cast<char*>(frame.chromaB().constData())),
                         reinterpret_cast<std::uint8_t*>(const_cast<char*>(frame.chromaR().constData()))};
        planes.strides = {width, chromaStride, chromaStride};
        image = imageFromPicturePlanes(planes, QSize(width, height));
    }
    if (handler)
        handler(image);
}

QImage generalImageFromPixelBuffer(const platform::media::PixelBufferPtr& buffer, const QSizeF& size,
                                   int orientation)
{
    if (!buffer)
        return {};
    const QSize target(int(std::lround(size.width())), int(std::lround(size.height())));
    const bool upright = orientation != 2 && orientation != 3 && orientation != 4;
    // The player's pictures are BGRA at the size shown: they need no work.
    if (upright && buffer->pixelFormat() == platform::media::PixelFormat::BGRA32 && buffer->size() == target)
        return buffer->sharedImage();
    const bool quarterTurn = orientation == 3 || orientation == 4;
    QImage image;
    {
        const platform::media::PixelBufferLock lock(buffer, platform::media::PixelBuffer::ReadOnly);
        PicturePlanes planes{platform::media::toAVPixelFormat(buffer->pixelFormat()), buffer->width(),
                             buffer->height()};
        for (int i = 0; i < buffer->planeCount(); ++i) {
            planes.planes[size_t(i)] = buffer->baseAddressOfPlane(i);
            planes.strides[size_t(i)] = buffer->bytesPerRowOfPlane(i);
        }
        image = imageFromPicturePlanes(planes, quarterTurn ? target.transposed() : target);
    }
    return QVVideoGeneral::rotateImage(image, orientation, true);
}

} // namespace engine
