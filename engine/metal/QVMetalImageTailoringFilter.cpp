#include "engine/metal/QVMetalImageTailoringFilter.h"

#include "engine/metal/MetalImageConversions.h"
#include "engine/metal/MetalParameterEncoding.h"
#include "engine/model/QVVideoGeneral.h"

namespace engine {

bool QVMetalImageTailoringFilter::loadCPS()
{
    if (!loadComputePipeline(QStringLiteral("MetalTailoringFilter")))
        return false;
    setIsAutoFit(false);
    setCropRect(QRectF(0, 0, 1, 1));
    setOrientation(1);
    return true;
}

void QVMetalImageTailoringFilter::setCropRect(const QRectF& rect)
{
    m_cropRect = rect;
    writeParameter(m_cropRectBuffer, BufferLife::NewPerSet, encodeRect(rect));
}

void QVMetalImageTailoringFilter::setIsAutoFit(bool autoFit)
{
    m_isAutoFit = autoFit;
    writeParameter(m_isFullBuffer, BufferLife::NewPerSet, encodeFlag(autoFit));
}

void QVMetalImageTailoringFilter::setOrientation(std::int32_t orientation)
{
    m_orientation = orientation;
    writeParameter(m_orientationBuffer, BufferLife::NewPerSet, encodeUInt(std::uint32_t(orientation)));
    setAngle(0 - QVVideoGeneral::fetchAngleWithInterfaceOrientation(orientation));
}

void QVMetalImageTailoringFilter::setAngle(float degrees)
{
    m_angle = degrees;
    writeParameter(m_rotateBuffer, BufferLife::NewPerSet, encodeDegrees(degrees));
}

void QVMetalImageTailoringFilter::setMaskImage(const QImage& image)
{
    if (image.isNull())
        return;
    m_maskImage = image;
    m_maskTexture = texture(image);
}

bool QVMetalImageTailoringFilter::isPassThrough() const
{
    return m_cropRect == QRectF(0, 0, 1, 1) && m_angle == 0 && !m_maskTexture;
}

void QVMetalImageTailoringFilter::bindParameters(platform::metal::ComputeCommandEncoder& encoder)
{
    encoder.setBuffer(m_cropRectBuffer, 0, 0);
    encoder.setBuffer(m_isFullBuffer, 0, 1);
    encoder.setBuffer(m_orientationBuffer, 0, 2);
    encoder.setBuffer(m_rotateBuffer, 0, 3);
    if (m_maskTexture)
        encoder.setTexture(m_maskTexture, 4);
}

} // namespace engine
