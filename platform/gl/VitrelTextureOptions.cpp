#include "platform/gl/VitrelTextureOptions.h"

#include <QOpenGLFunctions_3_3_Core>

namespace platform::gl {

VitrelTextureOptions::VitrelTextureOptions()
    : minFilter(GL_LINEAR)
    , magFilter(GL_LINEAR)
    , wrapS(GL_CLAMP_TO_EDGE)
    , wrapT(GL_CLAMP_TO_EDGE)
    , internalFormat(GL_RGBA)
    , format(GL_BGRA)
    , type(GL_UNSIGNED_BYTE)
{
}

VitrelTextureOptions VitrelTextureOptions::singleChannel()
{
    VitrelTextureOptions options;
    options.internalFormat = GL_R8;
    options.format = GL_RED;
    return options;
}

int VitrelTextureOptions::bytesPerPixel() const
{
    switch (format) {

    case GL_RGBA:
    case GL_BGRA:
        return 4;
    case GL_RGB:
    case GL_BGR:
        return 3;
    default:
        return 2;
    }
}

} // namespace platform::gl
