#include "engine/model/QVSketchParameter.h"

#include "engine/model/PVGeneral.h"

#include "platform/foundation/StoredValues.h"

#include <utility>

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

void QVSketchParameter::setBrushType(std::int64_t type)
{
    const std::int64_t old = std::exchange(m_brushType, type);
    didChangeValueForKey(kBrushTypeKey, qlonglong(old), qlonglong(type));
}

void QVSketchParameter::setBrushSize(double size)
{
    const double old = std::exchange(m_brushSize, size);
    didChangeValueForKey(kBrushSizeKey, old, size);
}

void QVSketchParameter::setBrushOpacity(double opacity)
{
    const double old = std::exchange(m_brushOpacity, opacity);
    didChangeValueForKey(kBrushOpacityKey, old, opacity);
}

void QVSketchParameter::setBrushColor(const QColor& color)
{
    const QColor old = std::exchange(m_brushColor, color);
    didChangeValueForKey(kBrushColorKey, old, color);
}

std::shared_ptr<QVSketchParameter> QVSketchParameter::copy() const
{
    return std::make_shared<QVSketchParameter>(*this);
}

} // namespace engine
