#include "engine/render/CentredBlurFilterSource.h"

#include "engine/model/FilterParameterDescriptor.h"

#include "platform/foundation/GeometryText.h"
#include "platform/foundation/StoredValues.h"

namespace engine {

QVariantMap CentredBlurFilterSource::filterParameter() const
{
    QVariantMap record = QVFilterSource::filterParameter();
    record.insert(kCenterKey, platform::stringFromPoint(m_center));
    record.insert(kStrengthKey, m_strength);
    return record;
}

void CentredBlurFilterSource::readParameter(const QVariantMap& record)
{
    QVFilterSource::readParameter(record);
    m_center = platform::pointFromString(platform::storedString(record.value(kCenterKey)));
    m_strength = std::int32_t(platform::storedInteger(record.value(kStrengthKey)));
}

void CentredBlurFilterSource::copyInto(QVSource& copy)
{
    QVFilterSource::copyInto(copy);
    auto& blur = static_cast<CentredBlurFilterSource&>(copy);
    blur.m_center = m_center;
    blur.m_strength = m_strength;
}

QVariantMap CentredBlurFilterSource::centerXDescriptor() const
{
    return filterParameterDescriptor(QStringLiteral("CenterX"), 0, 1, m_center.x());
}

QVariantMap CentredBlurFilterSource::centerYDescriptor() const
{
    return filterParameterDescriptor(QStringLiteral("CenterY"), 0, 1, m_center.y());
}

QVariantMap CentredBlurFilterSource::strengthDescriptor() const
{
    return filterParameterDescriptor(QStringLiteral("Strength"), 0, 100, m_strength);
}

} // namespace engine
