#include "engine/gl/VitrelFilterAlphaCrop.h"

#include "platform/gl/VitrelShaderFile.h"

#include <QVector4D>

namespace engine {

VitrelFilterAlphaCrop::VitrelFilterAlphaCrop()
    : VitrelFilter(platform::gl::VitrelShaderFile::fragmentShader(QStringLiteral("Shader100")))
{
    setCropRect(m_cropRect);
}

void VitrelFilterAlphaCrop::setCropRect(const QRectF& rect)
{
    m_cropRect = rect;
    setFloatVec4(QVector4D(float(rect.x()), float(rect.y()), float(rect.width()), float(rect.height())),
                 QStringLiteral("cropRect"));
}

} // namespace engine
