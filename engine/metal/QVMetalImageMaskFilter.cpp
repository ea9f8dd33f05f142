#include "engine/metal/QVMetalImageMaskFilter.h"

#include "engine/metal/MetalImageConversions.h"
#include "engine/metal/MetalParameterEncoding.h"

namespace engine {

namespace {
constexpr std::size_t kMaskBufferLength = 32;
constexpr std::size_t kMaskXOffset = 0;
constexpr std::size_t kMaskYOffset = 4;
constexpr std::size_t kMaskScaleXOffset = 8;
constexpr std::size_t kMaskScaleYOffset = 12;
constexpr std::size_t kMaskBlurOffset = 16;
constexpr std::size_t kMaskInvertOffset = 20;
constexpr std::size_t kMaskPresentOffset = 24;
} // namespace

bool QVMetalImageMaskFilter::loadCPS()
{
    if (!loadComputePipeline(QStringLiteral("MetalImageMaskFilter"), true))
        return false;
    m_buffer = newParameterBuffer(kMaskBufferLength);
    setX(0.5f);
    setY(0.5f);
    setScaleX(1);
    setScaleY(1);
    return true;
}

void QVMetalImageMaskFilter::setMaskImage(const QImage& image)
{
    if (image.isNull())
        return;
    m_maskImage = image;
    m_maskTexture = texture(image);
    writeParameter(m_buffer, BufferLife::Kept, encodeInt(m_maskTexture ? 1 : 0), kMaskPresentOffset,
                   kMaskBufferLength);
}

void QVMetalImageMaskFilter::setX(float x)
{
    writeFloat(x, kMaskXOffset);
}

void QVMetalImageMaskFilter::setY(float y)
{
    writeFloat(y, kMaskYOffset);
}

void QVMetalImageMaskFilter::setScaleX(float scaleX)
{
    writeFloat(scaleX, kMaskScaleXOffset);
}

void QVMetalImageMaskFilter::setScaleY(float scaleY)
{
    writeFloat(scaleY, kMaskScaleYOffset);
}

void QVMetalImageMaskFilter::setBlurStrength(float strength)
{
    writeFloat(strength, kMaskBlurOffset);
}

void QVMetalImageMaskFilter::setInvertMask(bool invert)
{
    writeParameter(m_buffer, BufferLife::Kept, encodeInt(invert ? 1 : 0), kMaskInvertOffset,
                   kMaskBufferLength);
}

void QVMetalImageMaskFilter::writeFloat(float value, std::size_t offset)
{
    writeParameter(m_buffer, BufferLife::Kept, encodeFloat(value), offset, kMaskBufferLength);
}

void QVMetalImageMaskFilter::bindParameters(platform::metal::ComputeCommandEncoder& encoder)
{
    encoder.setBuffer(m_buffer, 0, 0);
    if (m_maskTexture)
        encoder.setTexture(m_maskTexture, 4);
}

} // namespace engine
