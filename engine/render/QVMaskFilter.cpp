#include "engine/render/QVMaskFilter.h"

#include "engine/model/FilterParameterDescriptor.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/StoredValues.h"

namespace engine {

QImage QVMaskFilter::defaultMaskImage()
{
    // One decoded copy serves every mask source.
    static const QImage mask(platform::Bundle::mainBundle().pathForResource(
        QStringLiteral("08"), QStringLiteral("png"), QStringLiteral("DuvivIDISource.bundle/Masks")));
    return mask;
}

namespace {

void readFloatWhenPresent(const QVariantMap& record, const QString& key, float& field)
{
    if (record.contains(key))
        field = platform::storedFloat(record.value(key));
}

} // namespace

QVMaskFilter::QVMaskFilter() : m_maskImage(defaultMaskImage()) {}

QVariantMap QVMaskFilter::filterParameter() const
{
    QVariantMap record = QVFilterSource::filterParameter();
    record.insert(kXKey, m_x);
    record.insert(kYKey, m_y);
    record.insert(kScaleXKey, m_scaleX);
    record.insert(kScaleYKey, m_scaleY);
    record.insert(kBlurStrengthKey, m_blurStrength);
    record.insert(kInvertMaskKey, m_invertMask);
    return record;
}

void QVMaskFilter::readParameter(const QVariantMap& record)
{
    QVFilterSource::readParameter(record);
    readFloatWhenPresent(record, kXKey, m_x);
    readFloatWhenPresent(record, kYKey, m_y);
    readFloatWhenPresent(record, kScaleXKey, m_scaleX);
    readFloatWhenPresent(record, kScaleYKey, m_scaleY);
    readFloatWhenPresent(record, kBlurStrengthKey, m_blurStrength);
    if (record.contains(kInvertMaskKey))
        m_invertMask = platform::storedBool(record.value(kInvertMaskKey));
}

QVariantList QVMaskFilter::customParameters() const
{
    return {filterParameterDescriptor(kXKey, -1, 1, m_x),
            filterParameterDescriptor(kYKey, -1, 1, m_y),
            filterParameterDescriptor(kScaleXKey, 0, 1, m_scaleX),
            filterParameterDescriptor(kScaleYKey, 0, 1, m_scaleY),
            filterParameterDescriptor(kBlurStrengthKey, 0, 10, m_blurStrength),
            filterParameterDescriptor(kInvertMaskKey, 0, 1, m_invertMask)};
}

std::shared_ptr<QVSource> QVMaskFilter::newInstance() const
{
    return std::make_shared<QVMaskFilter>();
}

void QVMaskFilter::copyInto(QVSource& copy)
{
    QVFilterSource::copyInto(copy);
    auto& mask = static_cast<QVMaskFilter&>(copy);
    mask.m_maskImage = m_maskImage;
    mask.m_x = m_x;
    mask.m_y = m_y;
    mask.m_scaleX = m_scaleX;
    mask.m_scaleY = m_scaleY;
    mask.m_blurStrength = m_blurStrength;
    mask.m_invertMask = m_invertMask;
}

QVMetalImageOutputPtr QVMaskFilter::fetchMetalFilter()
{
    if (const auto node = keptNode(m_maskFilter)) {
        // The node uploads the mask on every set: hand it over only when it
        // is another picture.
        if (node->maskImage().cacheKey() != m_maskImage.cacheKey())
            node->setMaskImage(m_maskImage);
        node->setX(m_x);
        node->setY(m_y);
        node->setScaleX(m_scaleX);
        node->setScaleY(m_scaleY);
        node->setBlurStrength(m_blurStrength);
        node->setInvertMask(m_invertMask);
    }
    return m_maskFilter;
}

} // namespace engine
