#include "engine/render/QVLinearBlurFilter.h"

#include "engine/model/FilterParameterDescriptor.h"

#include "platform/foundation/GeometryText.h"
#include "platform/foundation/StoredValues.h"

namespace engine {

QVariantMap QVLinearBlurFilter::filterParameter() const
{
    QVariantMap record = QVFilterSource::filterParameter();
    record.insert(kCenterKey, platform::stringFromPoint(m_center));
    record.insert(kAngleKey, m_angle);
    record.insert(kWidthKey, m_width);
    record.insert(kStrengthKey, m_strength);
    return record;
}

void QVLinearBlurFilter::readParameter(const QVariantMap& record)
{
    QVFilterSource::readParameter(record);
    m_center = platform::pointFromString(platform::storedString(record.value(kCenterKey)));
    m_angle = platform::storedFloat(record.value(kAngleKey));
    m_width = platform::storedFloat(record.value(kWidthKey));
    m_strength = std::int32_t(platform::storedInteger(record.value(kStrengthKey)));
}

QVariantList QVLinearBlurFilter::customParameters() const
{
    return {filterParameterDescriptor(QStringLiteral("CenterX"), 0, 1, m_center.x()),
            filterParameterDescriptor(QStringLiteral("CenterY"), 0, 1, m_center.y()),
            filterParameterDescriptor(QStringLiteral("Width"), 0, 2, m_width),
            filterParameterDescriptor(QStringLiteral("Angle"), 0, 360, m_angle),
            filterParameterDescriptor(QStringLiteral("Strength"), 0, 100, m_strength)};
}

std::shared_ptr<QVSource> QVLinearBlurFilter::newInstance() const
{
    return std::make_shared<QVLinearBlurFilter>();
}

void QVLinearBlurFilter::copyInto(QVSource& copy)
{
    QVFilterSource::copyInto(copy);
    auto& blur = static_cast<QVLinearBlurFilter&>(copy);
    blur.m_center = m_center;
    blur.m_angle = m_angle;
    blur.m_width = m_width;
    blur.m_strength = m_strength;
}

QVMetalImageOutputPtr QVLinearBlurFilter::fetchMetalFilter()
{
    if (const auto node = keptNode(m_blurFilter)) {
        node->setCenter(m_center);
        node->setAngle(m_angle);
        node->setStrength(m_strength);
        node->setWidth(m_width);
    }
    return m_blurFilter;
}

VitrelFilterList QVLinearBlurFilter::fetchVitrelFilters()
{
    return {newVitrelLinearBlurFilter(m_center, m_angle, m_strength, m_width)};
}

} // namespace engine
