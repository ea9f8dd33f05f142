#include "engine/gl/VitrelSizedFilter.h"

namespace engine {

VitrelSizedFilter::VitrelSizedFilter(const QString& fragmentShader)
    : platform::gl::VitrelFilter(fragmentShader)
{
}

void VitrelSizedFilter::setInputSize(QSize size, int textureIndex)
{
    platform::gl::VitrelFilter::setInputSize(size, textureIndex);
    setSize(QSizeF(sizeOfFBO()), QStringLiteral("outputSize"));
}

} // namespace engine
