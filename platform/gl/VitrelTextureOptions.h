#pragma once

#include <tuple>

namespace platform::gl {

// How a framebuffer's texture is made and filled: minification and
// magnification filters, wrapping, internal format, and the format and type
// of the pixels uploaded into it (OpenGL enum values). The defaults are
// linear filtering, clamping to the edge and 8-bit RGBA filled from BGRA bytes.
struct VitrelTextureOptions
{
    unsigned minFilter;
    unsigned magFilter;
    unsigned wrapS;
    unsigned wrapT;
    unsigned internalFormat;
    unsigned format;
    unsigned type;

    VitrelTextureOptions();
    // One 8-bit channel, read in red, filled from bytes: a plane of a planar
    // picture.
    static VitrelTextureOptions singleChannel();

    // Bytes of one uploaded pixel: 4 for RGBA and BGRA, 3 for RGB and BGR,
    // else 2.
    int bytesPerPixel() const;

    auto key() const { return std::tie(minFilter, magFilter, wrapS, wrapT, internalFormat, format, type); }
    bool operator==(const VitrelTextureOptions& other) const { return key() == other.key(); }
    bool operator<(const VitrelTextureOptions& other) const { return key() < other.key(); }
    // Textures made with either read alike: the same filtering, wrapping and
    // internal format (format and type only describe the uploaded pixels).
    bool readsAs(const VitrelTextureOptions& other) const
    {
        return std::tie(minFilter, magFilter, wrapS, wrapT, internalFormat) ==
               std::tie(other.minFilter, other.magFilter, other.wrapS, other.wrapT, other.internalFormat);
    }
};

} // namespace platform::gl
