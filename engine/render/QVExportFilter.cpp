#include "engine/render/QVExportFilter.h"

#include "engine/gl/QVVitrelMovie.h"
#include "engine/render/GPUFilterManager.h"
#include "engine/views/RenderCallBackObject.h"

namespace engine {

std::shared_ptr<QVExportFilter> QVExportFilter::initWithOutputSize(QSizeF outputSize)
{
    return std::make_shared<QVExportFilter>(outputSize);
}

QVExportFilter::QVExportFilter(QSizeF outputSize) : m_outputSize(outputSize) {}

QVExportFilter::~QVExportFilter() = default;

platform::gl::VitrelOpenGLContextPtr QVExportFilter::context() const
{
    return m_context;
}

std::shared_ptr<RenderCallBackObject> QVExportFilter::movieImageWithFrame(const QVFramePtr&, const QVSourcePtr& source,
                                                                          QSizeF, float)
{
    return blankImageWithSource(source, m_outputSize, context());
}

std::shared_ptr<RenderCallBackObject> QVExportFilter::filterImage(const QImage&, const QVSourcePtr& source, QSizeF,
                                                                  float)
{
    return blankImageWithSource(source, m_outputSize, context());
}

std::shared_ptr<RenderCallBackObject> QVExportFilter::blankImageWithSource(const QVSourcePtr&, QSizeF,
                                                                           const platform::gl::VitrelOpenGLContextPtr&)
{
    return std::make_shared<RenderCallBackObject>();
}

platform::media::PixelBufferPtr QVExportFilter::pixelBufferFromCGImage(const QImage& image)
{
    if (image.isNull())
        return nullptr;
    return platform::media::PixelBuffer::fromImage(image.convertToFormat(QImage::Format_ARGB32));
}

} // namespace engine
