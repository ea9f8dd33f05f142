#include "engine/metal/QVMetalImageWhiteBalanceFilter.h"

#include "engine/metal/MetalParameterEncoding.h"

namespace engine {

bool QVMetalImageWhiteBalanceFilter::loadCPS()
{
    if (!loadComputePipeline(QStringLiteral("MetalImageWhiteBalanceFilter")))
        return false;
    setTemperature(5000);
    setTint(0);
    return true;
}

double QVMetalImageWhiteBalanceFilter::mappedTemperature(double temperature)
{
    const double neutral = 5000;
    const double t = temperature == 0 ? neutral : temperature;
    return t < neutral ? (t - neutral) * 0.0004 : (t - neutral) * 0.00006;
}

void QVMetalImageWhiteBalanceFilter::setTemperature(float temperature)
{
    m_temperature = temperature;
    writeParameter(m_temperatureBuffer, BufferLife::NewPerSet, encodeFloat(mappedTemperature(temperature)));
}

void QVMetalImageWhiteBalanceFilter::setTint(float tint)
{
    m_tint = tint;
    writeParameter(m_tintBuffer, BufferLife::NewPerSet, encodeFloat(tint / 100.0f));
}

void QVMetalImageWhiteBalanceFilter::bindParameters(platform::metal::ComputeCommandEncoder& encoder)
{
    encoder.setBuffer(m_temperatureBuffer, 0, 0);
    encoder.setBuffer(m_tintBuffer, 0, 1);
}

} // namespace engine
