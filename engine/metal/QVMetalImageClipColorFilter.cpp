#include "engine/metal/QVMetalImageClipColorFilter.h"

#include "engine/metal/MetalParameterEncoding.h"

#include "platform/gl/VitrelHueFilter.h"
#include "platform/gl/VitrelSaturationFilter.h"
#include "platform/gl/VitrelWhiteBalanceFilter.h"

#include <cmath>

namespace engine {

namespace {

// The kernel's block: two matrices, then eight floats (std140).
constexpr std::size_t kClipColorBufferLength = 160;

QByteArray clipColorMatrixBytes(const QMatrix4x4& matrix)
{
    // Column by column, as the kernel's mat4 reads them.
    return QByteArray(reinterpret_cast<const char*>(matrix.constData()), 16 * sizeof(float));
}

} // namespace

bool QVMetalImageClipColorFilter::loadCPS()
{
    if (!loadComputePipeline(QStringLiteral("MetalImageClipColorFilter"), true))
        return false;
    setValues({});
    return true;
}

void QVMetalImageClipColorFilter::setValues(const Values& values)
{
    m_values = values;
    const float warmth = float(platform::gl::VitrelWhiteBalanceFilter::mappedTemperature(values.temperature));
    QByteArray bytes = clipColorMatrixBytes(platform::gl::VitrelHueFilter::hueMatrix(values.hue));
    bytes += clipColorMatrixBytes(platform::gl::VitrelSaturationFilter::saturationMatrix(values.saturation));
    bytes += encodeFloats({std::exp2(values.exposure), values.brightness, values.contrast, values.sharpness,
                           values.shadows, values.highlights, 1.0f + 0.5f * warmth, 1.0f - 0.5f * warmth});
    writeParameter(m_buffer, BufferLife::NewPerSet, bytes, 0, kClipColorBufferLength);
}

void QVMetalImageClipColorFilter::bindParameters(platform::metal::ComputeCommandEncoder& encoder)
{
    encoder.setBuffer(m_buffer, 0, 0);
}

} // namespace engine
