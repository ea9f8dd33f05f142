#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::metal {

// Texture formats. Every 8-bit four-channel texture is RGBA8 on the GPU, with
// the channels in R, G, B, A order as shaders see them; the format names the
// byte order of its CPU side: a BGRA8Unorm texture is filled from and read
// back as B, G, R, A bytes, an RGBA8Unorm one as R, G, B, A bytes.
enum class PixelFormat {
    Invalid,
    BGRA8Unorm,
    RGBA8Unorm,
    RGBA8Uint,
    R8Unorm,
    R8Uint,
    A8Unorm,
    RG8Unorm,
    RG8Uint,
};

// Bytes a pixel takes on the CPU side; 0 for Invalid.
int bytesPerPixel(PixelFormat format);

enum class TextureType { Type2D, Type2DMultisample };

// Managed textures keep a CPU copy that a blit's synchronize brings up to
// date; private ones live on the GPU only; shared ones behave as managed.
enum class StorageMode { Shared, Managed, Private };

enum TextureUsage : unsigned {
    TextureUsageShaderRead = 1,
    TextureUsageShaderWrite = 2,
    TextureUsageRenderTarget = 4,
};

struct Size
{
    std::size_t width = 0;
    std::size_t height = 0;
    std::size_t depth = 1;
};

struct Origin
{
    std::size_t x = 0;
    std::size_t y = 0;
    std::size_t z = 0;
};

// A rectangle of pixels; row 0 is the top row.
struct Region
{
    Origin origin;
    Size size;
    static Region make2D(std::size_t x, std::size_t y, std::size_t width, std::size_t height)
    {
        return {{x, y, 0}, {width, height, 1}};
    }
};

struct ClearColor
{
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 0;
};

// The viewport of a render pass, in target pixels with row 0 at the top.
struct Viewport
{
    double originX = 0;
    double originY = 0;
    double width = 0;
    double height = 0;
    double znear = 0;
    double zfar = 1;
};

enum class PrimitiveType { Point, Line, LineStrip, Triangle, TriangleStrip };

} // namespace platform::metal
