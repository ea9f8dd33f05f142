#include "engine/render/QVRadialBlurFilter.h"

#include "engine/model/FilterParameterDescriptor.h"

#include "platform/foundation/GeometryText.h"
#include "platform/foundation/StoredValues.h"

namespace engine {

QVariantMap QVRadialBlurFilter::filterParameter() const
{
    QVariantMap record = QVFilterSource::filterParameter();
    record.insert(kCenterKey, platform::stringFromPoint(m_center));
    record.insert(kRadiusKey, m_radius);
    record.insert(kStrengthKey, m_strength);
    return record;
}

void QVRadialBlurFilter::readParameter(const QVariantMap& record)
{
    QVFilterSource::readParameter(record);
    m_center = platform::pointFromString(platform::storedString(record.value(kCenterKey)));
    m_radius = platform::storedFloat(record.value(kRadiusKey));
    m_strength = std::int32_t(platform::storedInteger(record.value(kStrengthKey)));
}

QVariantList QVRadialBlurFilter::customParameters() const
{
    return {filterParameterDescriptor(QStringLiteral("CenterX"), 0, 1, m_center.x()),
            filterParameterDescriptor(QStringLiteral("CenterY"), 0, 1, m_center.y()),
            filterParameterDescriptor(QStringLiteral("Radius"), 0, 2, m_radius),
            filterParameterDescriptor(QStringLiteral("Strength"), 0, 100, m_strength)};
}

std::shared_ptr<QVSource> QVRadialBlurFilter::newInstance() const
{
    return std::make_shared<QVRadialBlurFilter>();
}

void QVRadialBlurFilter::copyInto(QVSource& copy)
{
    QVFilterSource::copyInto(copy);
    auto& blur = static_cast<QVRadialBlurFilter&>(copy);
    blur.m_center = m_center;
    blur.m_radius = m_radius;
    blur.m_strength = m_strength;
}

QVMetalImageOutputPtr QVRadialBlurFilter::fetchMetalFilter()
{
    if (const auto node = keptNode(m_blurFilter)) {
        node->setCenter(m_center);
        node->setRadius(m_radius);
        node->setStrength(m_strength);
    }
    return m_blurFilter;
}

VitrelFilterList QVRadialBlurFilter::fetchVitrelFilters()
{
    return {newVitrelRadialBlurFilter(m_center, m_radius, m_strength)};
}

} // namespace engine
