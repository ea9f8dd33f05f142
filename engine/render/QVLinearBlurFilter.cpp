#include "engine/render/QVLinearBlurFilter.h"

#include "engine/model/FilterParameterDescriptor.h"

#include "platform/foundation/StoredValues.h"

namespace engine {

QVariantMap QVLinearBlurFilter::filterParameter() const
{
    QVariantMap record = CentredBlurFilterSource::filterParameter();
    record.insert(kAngleKey, m_angle);
    record.insert(kWidthKey, m_width);
    return record;
}

void QVLinearBlurFilter::readParameter(const QVariantMap& record)
{
    CentredBlurFilterSource::readParameter(record);
    m_angle = platform::storedFloat(record.value(kAngleKey));
    m_width = platform::storedFloat(record.value(kWidthKey));
}

QVariantList QVLinearBlurFilter::customParameters() const
{
    return {centerXDescriptor(), centerYDescriptor(),
            filterParameterDescriptor(QStringLiteral("Width"), 0, 2, m_width),
            filterParameterDescriptor(QStringLiteral("Angle"), 0, 360, m_angle), strengthDescriptor()};
}

std::shared_ptr<QVSource> QVLinearBlurFilter::newInstance() const
{
    return std::make_shared<QVLinearBlurFilter>();
}

void QVLinearBlurFilter::copyInto(QVSource& copy)
{
    CentredBlurFilterSource::copyInto(copy);
    auto& blur = static_cast<QVLinearBlurFilter&>(copy);
    blur.m_angle = m_angle;
    blur.m_width = m_width;
}

QVMetalImageOutputPtr QVLinearBlurFilter::fetchMetalFilter()
{
    if (const auto node = keptNode(m_blurFilter)) {
        node->setCenter(center());
        node->setAngle(m_angle);
        node->setStrength(strength());
        node->setWidth(m_width);
    }
    return m_blurFilter;
}

VitrelFilterList QVLinearBlurFilter::fetchVitrelFilters()
{
    return {newVitrelLinearBlurFilter(center(), m_angle, strength(), m_width)};
}

} // namespace engine
