#pragma once

#include "platform/gl/VitrelFilter.h"

namespace platform::gl {

// A filter of two inputs: the first at texture index 0, the second at 1
// ("inputImageTexture2" at "textureCoordinate2"). It draws when both hold a
// picture and one of them has just sent a new one; a still input (a picture)
// is kept for every later frame of the other.
class VitrelTwoInputFilter : public VitrelFilter
{
public:
    explicit VitrelTwoInputFilter(const QString& fragmentShader);

    static QString twoInputVertexShaderString();
};

} // namespace platform::gl
