#pragma once

#include "platform/gl/VitrelFilter.h"
#include "platform/gl/VitrelPicture.h"

#include <QImage>

#include <memory>

namespace vdtest {

// What one filter draws of a still picture, alpha included; a null image
// when the picture could not be sent (no OpenGL).
inline QImage drawnThrough(const std::shared_ptr<platform::gl::VitrelFilter>& filter, const QImage& source)
{
    platform::gl::VitrelPicture picture(source);
    picture.addTarget(filter);
    filter->useNextFrameForImageCapture();
    if (!picture.processImage())
        return {};
    return filter->imageFromCurrentFramebuffer();
}

} // namespace vdtest
