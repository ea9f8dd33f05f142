#pragma once

#include "platform/gl/VitrelFilter.h"

namespace engine {

// A single-input filter whose fragment shader works in output pixels: it
// receives the size it draws at as the uniform `vec2 outputSize`, updated
// whenever the input size is told (before every drawing).
class VitrelSizedFilter : public platform::gl::VitrelFilter
{
public:
    explicit VitrelSizedFilter(const QString& fragmentShader);

    void setInputSize(QSize size, int textureIndex) override;
};

} // namespace engine
