#include "engine/render/VitrelFilterTypes.h"

#include "platform/gl/VitrelFilter.h"

namespace engine {

namespace {

std::shared_ptr<platform::gl::VitrelOutput> plainVitrelFilter()
{
    return std::make_shared<platform::gl::VitrelFilter>();
}

} // namespace

VitrelFilterList vitrelFiltersForFilterType(int filterType)
{
    Q_UNUSED(filterType)
    return {plainVitrelFilter()};
}

std::shared_ptr<platform::gl::VitrelOutput> newVitrelLinearBlurFilter(const QPointF& center, float angle,
                                                                      std::int32_t strength, float width)
{
    Q_UNUSED(center)
    Q_UNUSED(angle)
    Q_UNUSED(strength)
    Q_UNUSED(width)
    return plainVitrelFilter();
}

std::shared_ptr<platform::gl::VitrelOutput> newVitrelRadialBlurFilter(const QPointF& center, float radius,
                                                                      std::int32_t strength)
{
    Q_UNUSED(center)
    Q_UNUSED(radius)
    Q_UNUSED(strength)
    return plainVitrelFilter();
}

std::shared_ptr<platform::gl::VitrelOutput> newVitrelMosaicFilter(int mosaicType)
{
    if (mosaicType < 0 || mosaicType >= kVitrelMosaicStyleCount)
        return nullptr;
    return plainVitrelFilter();
}

void setVitrelMosaicArea(platform::gl::VitrelOutput& filter, std::int32_t strength, float startX, float startY,
                         float width, float height)
{
    Q_UNUSED(filter)
    Q_UNUSED(strength)
    Q_UNUSED(startX)
    Q_UNUSED(startY)
    Q_UNUSED(width)
    Q_UNUSED(height)
}

} // namespace engine
