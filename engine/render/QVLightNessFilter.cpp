#include "engine/render/QVLightNessFilter.h"

#include "engine/model/FilterParameterDescriptor.h"

#include "platform/foundation/StoredValues.h"

namespace engine {

QVariantMap QVLightNessFilter::filterParameter() const
{
    QVariantMap record = QVFilterSource::filterParameter();
    record.insert(kLightnessKey, m_lightness);
    return record;
}

void QVLightNessFilter::readParameter(const QVariantMap& record)
{
    QVFilterSource::readParameter(record);
    if (record.contains(kLightnessKey))
        m_lightness = platform::storedFloat(record.value(kLightnessKey));
}

QVariantList QVLightNessFilter::customParameters() const
{
    return {filterParameterDescriptor(kLightnessKey, -1, 1, m_lightness)};
}

std::shared_ptr<QVSource> QVLightNessFilter::newInstance() const
{
    return std::make_shared<QVLightNessFilter>();
}

void QVLightNessFilter::copyInto(QVSource& copy)
{
    QVFilterSource::copyInto(copy);
    static_cast<QVLightNessFilter&>(copy).m_lightness = m_lightness;
}

QVMetalImageOutputPtr QVLightNessFilter::fetchMetalFilter()
{
    if (const auto node = keptNode(m_adjustFilter)) {
        node->reset();
        node->adjustBrightness(m_lightness);
    }
    return m_adjustFilter;
}

} // namespace engine
