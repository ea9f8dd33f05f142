#pragma once

#include "platform/gl/VitrelPicture.h"

namespace engine {

// The engine's still-picture source: a picture uploaded in a given context
// (the shared image-processing context's when none is given) and pushed
// through its targets by processImage().
class PVVitrelPicture : public platform::gl::VitrelPicture
{
public:
    PVVitrelPicture(const QImage& image, const platform::gl::VitrelOpenGLContextPtr& context)
        : VitrelPicture(image, context)
    {
    }
};

} // namespace engine
