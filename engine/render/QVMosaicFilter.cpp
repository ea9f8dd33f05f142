#include "engine/render/QVMosaicFilter.h"

#include "engine/model/FilterParameterDescriptor.h"
#include "engine/model/GeometryStrings.h"

#include "platform/foundation/GeometryText.h"
#include "platform/foundation/StoredValues.h"

namespace engine {

QVMosaicFilter::QVMosaicFilter()
{
    setFilterType(28);
}

QVariantMap QVMosaicFilter::filterParameter() const
{
    QVariantMap record = QVFilterSource::filterParameter();
    record.insert(kStrengthKey, m_strength);
    record.insert(kAlphaKey, m_alpha);
    record.insert(kStartXKey, m_startX);
    record.insert(kStartYKey, m_startY);
    record.insert(kWidthKey, m_width);
    record.insert(kHeightKey, m_height);
    record.insert(kMosaicTypeKey, qulonglong(std::uint32_t(m_mosaicType)));
    record.insert(kRotationKey, m_rotation);
    record.insert(kBaseFrameKey, stringFromRect(baseFrame()));
    record.insert(kScalePointKey, platform::stringFromPoint(scalePoint()));
    return record;
}

void QVMosaicFilter::readParameter(const QVariantMap& record)
{
    QVFilterSource::readParameter(record);
    m_strength = platform::storedFloat(record.value(kStrengthKey));
    m_alpha = platform::storedFloat(record.value(kAlphaKey));
    m_startX = platform::storedFloat(record.value(kStartXKey));
    m_startY = platform::storedFloat(record.value(kStartYKey));
    m_width = platform::storedFloat(record.value(kWidthKey));
    m_height = platform::storedFloat(record.value(kHeightKey));
    m_mosaicType = std::int32_t(platform::storedInteger(record.value(kMosaicTypeKey)));
    if (record.contains(kRotationKey))
        m_rotation = platform::storedFloat(record.value(kRotationKey));
    setBaseFrame(rectValue(platform::storedString(record.value(kBaseFrameKey))));
    setScalePoint(platform::pointFromString(platform::storedString(record.value(kScalePointKey))));
}

QVariantList QVMosaicFilter::customParameters() const
{
    return {filterParameterDescriptor(kRotationKey, 0, 360, m_rotation),
            filterParameterDescriptor(kAlphaKey, 0, 100, m_alpha),
            filterParameterDescriptor(kStrengthKey, 0, 100, m_strength),
            filterParameterDescriptor(kStartXKey, 0, 1, m_startX),
            filterParameterDescriptor(kStartYKey, 0, 1, m_startY),
            filterParameterDescriptor(kWidthKey, 0, 1, m_width),
            filterParameterDescriptor(kHeightKey, 0, 1, m_height)};
}

std::shared_ptr<QVSource> QVMosaicFilter::newInstance() const
{
    return std::make_shared<QVMosaicFilter>();
}

void QVMosaicFilter::copyInto(QVSource& copy)
{
    QVFilterSource::copyInto(copy);
    auto& mosaic = static_cast<QVMosaicFilter&>(copy);
    mosaic.m_strength = m_strength;
    mosaic.m_alpha = m_alpha;
    mosaic.m_startX = m_startX;
    mosaic.m_startY = m_startY;
    mosaic.m_width = m_width;
    mosaic.m_height = m_height;
    mosaic.m_mosaicType = m_mosaicType;
    mosaic.m_rotation = m_rotation;
}

QVMetalImageOutputPtr QVMosaicFilter::fetchMetalFilter()
{
    if (const auto node = keptNode(m_mosaicFilter)) {
        node->setStrength(m_strength);
        node->setAlpha(m_alpha);
        node->setStartX(m_startX);
        node->setStartY(m_startY);
        node->setWidth(m_width);
        node->setHeight(m_height);
        node->setRotation(m_rotation);
        node->setMosaicType(m_mosaicType);
    }
    return m_mosaicFilter;
}

VitrelFilterList QVMosaicFilter::fetchVitrelFilters()
{
    if (m_mosaicType < 0 || m_mosaicType >= kVitrelMosaicStyleCount)
        return {};
    auto& filter = m_vitrelFilters[std::size_t(m_mosaicType)];
    if (!filter)
        filter = newVitrelMosaicFilter(m_mosaicType);
    setVitrelMosaicArea(*filter, std::int32_t(m_strength), m_startX, m_startY, m_width, m_height);
    return {filter};
}

} // namespace engine
