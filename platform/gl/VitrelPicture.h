#pragma once

#include "platform/gl/VitrelOutput.h"

#include <QImage>
#include <QSize>

#include <mutex>

namespace platform::gl {

// A still picture as the source of a chain: uploaded when made, in the given
// context (the shared image-processing context's when none is given), then
// sent to the targets, with the indefinite time, each time it is processed.
// Without OpenGL, or for a null image, it holds nothing and sends nothing.
class VitrelPicture : public VitrelOutput
{
public:
    explicit VitrelPicture(const QImage& image, const VitrelOpenGLContextPtr& context = nullptr);
    ~VitrelPicture() override;

    QSize outputImageSize() const;
    // The cache key of the image last given (QImage::cacheKey): copies of
    // one image share it; 0 when none is held.
    qint64 imageKey() const;
    // Sends the picture through the targets once, waiting until they have
    // drawn; false when there is no picture.
    bool processImage();

protected:
    // Uploads `image` in place of the picture held (a null image leaves
    // none); false when nothing is held afterwards.
    bool setImage(const QImage& image);

private:
    VitrelOpenGLContextPtr m_context;
    mutable std::mutex m_mutex;
    QSize m_size;
    qint64 m_imageKey = 0;
    VitrelFramebufferPtr m_framebuffer;
};

} // namespace platform::gl
