#pragma once

#include "platform/gl/VitrelOutput.h"

#include <QImage>
#include <QSize>

namespace platform::gl {

// A still picture as the source of a chain: uploaded once when made, then
// sent to the targets, with the indefinite time, each time it is processed.
// Without OpenGL, or for a null image, it holds nothing and sends nothing.
class VitrelPicture : public VitrelOutput
{
public:
    explicit VitrelPicture(const QImage& image);
    ~VitrelPicture() override;

    QSize outputImageSize() const { return m_size; }
    // Sends the picture through the targets once, waiting until they have
    // drawn; false when there is no picture.
    bool processImage();

private:
    QSize m_size;
    VitrelFramebufferPtr m_framebuffer;
};

} // namespace platform::gl
