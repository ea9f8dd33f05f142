#include "platform/media/PixelConversions.h"

#include <libyuv/convert.h>

namespace platform::media {

namespace {

using PackedToI420 = int (*)(const uint8_t*, int, uint8_t*, int, uint8_t*, int, uint8_t*, int, int, int);

// libyuv names packed layouts by their order in a little-endian word, the
// reverse of the order of their bytes: its ARGB is BGRA32 here.
PackedToI420 packedToI420(PixelFormat format)
{
    switch (format) {
    case PixelFormat::BGRA32:
        return &libyuv::ARGBToI420;
    case PixelFormat::RGBA32:
        return &libyuv::ABGRToI420;
    case PixelFormat::ARGB32:
        return &libyuv::BGRAToI420;
    case PixelFormat::ABGR32:
        return &libyuv::RGBAToI420;
    default:
        return nullptr;
    }
}

} // namespace

bool convertToI420(const PixelBuffer& picture, const I420Planes& target)
{
    const uint8_t* source = picture.baseAddressOfPlane(0);
    if (!source || !target.data[0] || !target.data[1] || !target.data[2])
        return false;
    const auto [y, u, v] = target.data;
    const auto [yRow, uRow, vRow] = target.bytesPerRow;
    if (picture.pixelFormat() == PixelFormat::YUV420P)
        return libyuv::I420Copy(source, picture.bytesPerRowOfPlane(0), picture.baseAddressOfPlane(1),
                                picture.bytesPerRowOfPlane(1), picture.baseAddressOfPlane(2),
                                picture.bytesPerRowOfPlane(2), y, yRow, u, uRow, v, vRow, picture.width(),
                                picture.height()) == 0;
    const PackedToI420 convert = packedToI420(picture.pixelFormat());
    return convert && convert(source, picture.bytesPerRowOfPlane(0), y, yRow, u, uRow, v, vRow, picture.width(),
                              picture.height()) == 0;
}

} // namespace platform::media
