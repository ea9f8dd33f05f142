#include "engine/metal/QVMetalImageTrackMixFilter.h"

namespace engine {

bool QVMetalImageTrackMixFilter::loadCPS()
{
    return QVMetalImageOutput::loadCPS();
}

QColor QVMetalImageTrackMixFilter::backgroundColor() const
{
    std::lock_guard lock(m_mutex);
    return m_backgroundColor;
}

void QVMetalImageTrackMixFilter::setBackgroundColor(const QColor& colour)
{
    std::lock_guard lock(m_mutex);
    m_backgroundColor = colour;
}

void QVMetalImageTrackMixFilter::setIsYUVOutput(bool yuv)
{
    std::lock_guard lock(m_mutex);
    m_isYUVOutput = yuv;
    m_planesCurrent = false;
}

void QVMetalImageTrackMixFilter::updateOutputSize(const QSizeF& size)
{
    QVMetalImageOutput::updateOutputSize(size);
}

QByteArray QVMetalImageTrackMixFilter::yData() const
{
    return {};
}

QByteArray QVMetalImageTrackMixFilter::uData() const
{
    return {};
}

QByteArray QVMetalImageTrackMixFilter::vData() const
{
    return {};
}

platform::media::PixelBufferPtr QVMetalImageTrackMixFilter::YUVPixelBuffer() const
{
    return nullptr;
}

MetalFences QVMetalImageTrackMixFilter::renderToTextureAtTime(const MediaTime& time, const MetalFences& fences,
                                                              const MetalImageHander& hander)
{
    return QVMetalImageOutput::renderToTextureAtTime(time, fences, hander);
}

void QVMetalImageTrackMixFilter::bindParameters(platform::metal::ComputeCommandEncoder& encoder)
{
    QVMetalImageOutput::bindParameters(encoder);
}

const QVMetalImageTrackMixFilter::Planes& QVMetalImageTrackMixFilter::planes() const
{
    return m_planes;
}

} // namespace engine
