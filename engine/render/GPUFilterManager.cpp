#include "engine/render/GPUFilterManager.h"

#include "engine/gl/VitrelSpecialEffectFilter.h"

#include <variant>

namespace engine {

namespace {

using platform::gl::VitrelOutput;

// The OpenGL filters of one source in chain order; the time-based effects
// among them learn the frame they draw.
void appendVitrelFilters(QVFilterSource& source, std::int64_t renderIndex, VitrelFilterList& filters)
{
    const QVFilterSource::FilterObject fetched = source.fetchFilterObject();
    const auto* list = std::get_if<VitrelFilterList>(&fetched);
    if (!list)
        return;
    for (const std::shared_ptr<VitrelOutput>& filter : *list) {
        if (!filter)
            continue;
        if (auto* effect = dynamic_cast<VitrelSpecialEffectFilter*>(filter.get()))
            effect->setRenderIndex(renderIndex);
        filters.push_back(filter);
    }
}

bool isActiveAt(const QVFilterSource& source, double time)
{
    return source.startTime() <= time && source.endTime() > time;
}

} // namespace

std::shared_ptr<VitrelOutput> GPUFilterManager::addFilters(const FilterList& filters,
                                                          const std::shared_ptr<VitrelOutput>& previousTarget,
                                                          float currentTime, std::int64_t renderIndex)
{
    removeTargets(previousTarget);
    VitrelFilterList active;
    for (const std::shared_ptr<QVFilterSource>& source : filters) {
        if (source && isActiveAt(*source, double(currentTime)))
            appendVitrelFilters(*source, renderIndex, active);
    }
    const platform::gl::VitrelOpenGLContextPtr context =
        previousTarget ? previousTarget->openGLContext() : nullptr;
    std::shared_ptr<VitrelOutput> last = previousTarget;
    for (const std::shared_ptr<VitrelOutput>& filter : active) {
        filter->setOpenGLContext(context);
        if (last)
            last->addTarget(std::dynamic_pointer_cast<platform::gl::VitrelInput>(filter));
        last = filter;
    }
    return last;
}

void GPUFilterManager::removeTargets(const std::shared_ptr<VitrelOutput>& output)
{
    if (!output)
        return;
    for (const platform::gl::VitrelInputPtr& target : output->targets()) {
        if (auto downstream = std::dynamic_pointer_cast<VitrelOutput>(target))
            removeTargets(downstream);
    }
    output->removeAllTargets();
}

} // namespace engine
