#include "engine/model/QVSketchParameter.h"

#include "engine/model/PVGeneral.h"

#include "platform/foundation/StoredValues.h"

namespace engine {

QVSketchParameter::QVSketchParameter(const QVariantMap& info)
    : m_brushType(platform::storedInteger(info.value(kBrushTypeKey))),
      m_brushSize(platform::storedFloat(info.value(kBrushSizeKey))),
      m_brushOpacity(platform::storedFloat(info.value(kBrushOpacityKey))),
      m_brushColor(PVGeneral::colorWithHexString(info.value(kBrushColorKey).toString()))
{}

QVariantMap QVSketchParameter::parameterInfo() const
{
    QVariantMap info{
        {kBrushSizeKey, m_brushSize},
        {kBrushOpacityKey, m_brushOpacity},
        {kBrushTypeKey, qlonglong(m_brushType)},
    };
    if (m_brushColor.isValid())
        info.insert(kBrushColorKey, PVGeneral::hexStringWithAlphaColor(m_brushColor));
    return info;
}

std::shared_ptr<QVSketchParameter> QVSketchParameter::copy() const
{
    return std::make_shared<QVSketchParameter>(*this);
}

} // namespace engine
