#include "engine/gl/VitrelSpecialEffectFilter.h"

#include <algorithm>
#include <limits>

namespace engine {

VitrelSpecialEffectFilter::VitrelSpecialEffectFilter(const QString& effectMain)
    : VitrelEffectFilter(QStringLiteral("uniform int renderIndex;\n\n") + effectMain)
{
    VitrelSpecialEffectFilter::setRenderIndex(m_renderIndex);
}

void VitrelSpecialEffectFilter::setRenderIndex(std::int64_t renderIndex)
{
    m_renderIndex = renderIndex;
    const std::int64_t shaderIndex = std::clamp<std::int64_t>(
        renderIndex, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
    setInteger(int(shaderIndex), QStringLiteral("renderIndex"));
}

} // namespace engine
