#include "engine/render/QVRadialBlurFilter.h"

#include "engine/model/FilterParameterDescriptor.h"

#include "platform/foundation/StoredValues.h"

namespace engine {

QVariantMap QVRadialBlurFilter::filterParameter() const
{
    QVariantMap record = CentredBlurFilterSource::filterParameter();
    record.insert(kRadiusKey, m_radius);
    return record;
}

void QVRadialBlurFilter::readParameter(const QVariantMap& record)
{
    CentredBlurFilterSource::readParameter(record);
    m_radius = platform::storedFloat(record.value(kRadiusKey));
}

QVariantList QVRadialBlurFilter::customParameters() const
{
    return {centerXDescriptor(), centerYDescriptor(),
            filterParameterDescriptor(QStringLiteral("Radius"), 0, 2, m_radius), strengthDescriptor()};
}

std::shared_ptr<QVSource> QVRadialBlurFilter::newInstance() const
{
    return std::make_shared<QVRadialBlurFilter>();
}

void QVRadialBlurFilter::copyInto(QVSource& copy)
{
    CentredBlurFilterSource::copyInto(copy);
    static_cast<QVRadialBlurFilter&>(copy).m_radius = m_radius;
}

QVMetalImageOutputPtr QVRadialBlurFilter::fetchMetalFilter()
{
    if (const auto node = keptNode(m_blurFilter)) {
        node->setCenter(center());
        node->setRadius(m_radius);
        node->setStrength(strength());
    }
    return m_blurFilter;
}

VitrelFilterList QVRadialBlurFilter::fetchVitrelFilters()
{
    return {newVitrelRadialBlurFilter(center(), m_radius, strength())};
}

} // namespace engine
