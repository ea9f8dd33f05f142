#include "platform/gl/VitrelFilterGroup.h"

namespace platform::gl {

void VitrelFilterGroup::addFilter(const std::shared_ptr<VitrelOutput>& filter)
{
    std::lock_guard lock(m_mutex);
    m_filters.push_back(filter);
}

std::shared_ptr<VitrelOutput> VitrelFilterGroup::filterAtIndex(int index) const
{
    std::lock_guard lock(m_mutex);
    return index >= 0 && index < int(m_filters.size()) ? m_filters[std::size_t(index)] : nullptr;
}

int VitrelFilterGroup::filterCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_filters.size());
}

void VitrelFilterGroup::setInitialFilters(const std::vector<VitrelInputPtr>& filters)
{
    std::lock_guard lock(m_mutex);
    m_initialFilters = filters;
}

std::vector<VitrelInputPtr> VitrelFilterGroup::initialFilters() const
{
    std::lock_guard lock(m_mutex);
    return m_initialFilters;
}

void VitrelFilterGroup::setTerminalFilter(const std::shared_ptr<VitrelOutput>& filter)
{
    std::lock_guard lock(m_mutex);
    m_terminalFilter = filter;
}

std::shared_ptr<VitrelOutput> VitrelFilterGroup::terminalFilter() const
{
    std::lock_guard lock(m_mutex);
    return m_terminalFilter;
}

std::vector<VitrelInputPtr> VitrelFilterGroup::targets() const
{
    const auto terminal = terminalFilter();
    return terminal ? terminal->targets() : std::vector<VitrelInputPtr>{};
}

std::vector<int> VitrelFilterGroup::targetTextureIndices() const
{
    const auto terminal = terminalFilter();
    return terminal ? terminal->targetTextureIndices() : std::vector<int>{};
}

void VitrelFilterGroup::addTarget(const VitrelInputPtr& target)
{
    if (const auto terminal = terminalFilter())
        terminal->addTarget(target);
}

void VitrelFilterGroup::addTarget(const VitrelInputPtr& target, int textureLocation)
{
    if (const auto terminal = terminalFilter())
        terminal->addTarget(target, textureLocation);
}

void VitrelFilterGroup::removeTarget(const VitrelInputPtr& target)
{
    if (const auto terminal = terminalFilter())
        terminal->removeTarget(target);
}

void VitrelFilterGroup::removeAllTargets()
{
    if (const auto terminal = terminalFilter())
        terminal->removeAllTargets();
}

void VitrelFilterGroup::setOpenGLContext(const VitrelOpenGLContextPtr& context)
{
    std::vector<std::shared_ptr<VitrelOutput>> filters;
    {
        std::lock_guard lock(m_mutex);
        filters = m_filters;
    }
    for (const auto& filter : filters)
        filter->setOpenGLContext(context);
}

VitrelFramebufferPtr VitrelFilterGroup::framebufferForOutput() const
{
    const auto terminal = terminalFilter();
    return terminal ? terminal->framebufferForOutput() : nullptr;
}

void VitrelFilterGroup::useNextFrameForImageCapture()
{
    if (const auto terminal = terminalFilter())
        terminal->useNextFrameForImageCapture();
}

QImage VitrelFilterGroup::imageFromCurrentFramebuffer()
{
    const auto terminal = terminalFilter();
    return terminal ? terminal->imageFromCurrentFramebuffer() : QImage();
}

void VitrelFilterGroup::setInputSize(QSize size, int textureIndex)
{
    for (const VitrelInputPtr& filter : initialFilters())
        filter->setInputSize(size, textureIndex);
}

void VitrelFilterGroup::setInputFramebuffer(const VitrelFramebufferPtr& framebuffer, int textureIndex)
{
    for (const VitrelInputPtr& filter : initialFilters())
        filter->setInputFramebuffer(framebuffer, textureIndex);
}

void VitrelFilterGroup::newFrameReadyAtTime(const VitrelFrameTime& time, int textureIndex)
{
    for (const VitrelInputPtr& filter : initialFilters())
        filter->newFrameReadyAtTime(time, textureIndex);
}

} // namespace platform::gl
