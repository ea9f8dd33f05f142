#include "engine/metal/QVMetalImageCustomFilter01.h"

#include "engine/metal/MetalParameterEncoding.h"

namespace engine {

QVMetalImageCustomFilter01::QVMetalImageCustomFilter01(QString kernelName)
    : m_kernelName(std::move(kernelName))
{}

bool QVMetalImageCustomFilter01::loadCPS()
{
    if (!loadComputePipeline(m_kernelName, true))
        return false;
    setIntensity(1.0f);
    // The kernel always reads a rectangle: the whole picture until one is set.
    setPreviewRect(previewRect());
    return true;
}

void QVMetalImageCustomFilter01::setIntensity(float intensity)
{
    m_intensity = intensity;
    writeParameter(m_intensityBuffer, BufferLife::NewPerSet, encodeFloat(intensity));
}

void QVMetalImageCustomFilter01::setPreviewRect(const QRectF& rect)
{
    QVMetalImageOutput::setPreviewRect(rect);
    writeParameter(m_preViewRectBuffer, BufferLife::NewPerSet, encodeRect(rect));
}

void QVMetalImageCustomFilter01::bindTextures(platform::metal::ComputeCommandEncoder& encoder)
{
    encoder.setTexture(outputTexture(), 0);
    if (inputTexture1())
        encoder.setTexture(inputTexture1(), 1);
}

void QVMetalImageCustomFilter01::bindParameters(platform::metal::ComputeCommandEncoder& encoder)
{
    if (m_buffer)
        encoder.setBuffer(m_buffer, 0, 0);
    if (m_preViewRectBuffer)
        encoder.setBuffer(m_preViewRectBuffer, 0, 1);
    if (m_intensityBuffer)
        encoder.setBuffer(m_intensityBuffer, 0, 7);
}

} // namespace engine
