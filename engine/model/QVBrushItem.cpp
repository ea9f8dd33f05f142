#include "engine/model/QVBrushItem.h"

#include "platform/foundation/StoredValues.h"

namespace engine {

QVBrushItem::QVBrushItem() : m_colorHexString(QStringLiteral("ffffff")), m_size(10.0), m_opacity(1.0) {}

QVBrushItem::QVBrushItem(const QVariantMap& brushItemInfo)
{
    m_brushType = platform::storedInteger(brushItemInfo.value(kBrushTypeKey));
    m_colorHexString = platform::storedString(brushItemInfo.value(kColorHexStringKey));
    m_size = platform::storedFloat(brushItemInfo.value(kSizeKey));
    m_opacity = platform::storedFloat(brushItemInfo.value(kOpacityKey));
}

QVariantMap QVBrushItem::brushItemInfo() const
{
    QVariantMap info{
        {kBrushTypeKey, QString::number(m_brushType)},
        {kOpacityKey, QString::asprintf("%.1f", m_opacity)},
        {kSizeKey, QString::asprintf("%.1f", m_size)},
    };
    if (!m_colorHexString.isNull())
        info.insert(kColorHexStringKey, m_colorHexString);
    return info;
}

std::shared_ptr<QVBrushItem> QVBrushItem::copy() const
{
    auto copied = std::make_shared<QVBrushItem>();
    copied->setBrushType(m_brushType);
    copied->setOpacity(m_opacity);
    copied->setSize(m_size);
    copied->setColorHexString(m_colorHexString);
    return copied;
}

} // namespace engine
