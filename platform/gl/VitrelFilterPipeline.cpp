#include "platform/gl/VitrelFilterPipeline.h"

#include "platform/gl/GLLog.h"

namespace platform::gl {

VitrelFilterPipeline::VitrelFilterPipeline(std::vector<std::shared_ptr<VitrelOutput>> filters,
                                           std::shared_ptr<VitrelOutput> input, VitrelInputPtr output)
    : m_input(std::move(input))
    , m_output(std::move(output))
{
    for (std::shared_ptr<VitrelOutput>& filter : filters) {
        if (std::dynamic_pointer_cast<VitrelInput>(filter))
            m_filters.push_back(std::move(filter));
        else
            qCWarning(lcGL) << "a pipeline leaves out an element that takes no input";
    }
    std::shared_ptr<VitrelOutput> previous = m_input;
    for (const std::shared_ptr<VitrelOutput>& filter : m_filters) {
        if (previous) {
            previous->removeAllTargets();
            previous->addTarget(std::dynamic_pointer_cast<VitrelInput>(filter));
        }
        previous = filter;
    }
    if (previous) {
        previous->removeAllTargets();
        if (m_output)
            previous->addTarget(m_output);
    }
}

QImage VitrelFilterPipeline::currentFilteredFrame() const
{
    const std::shared_ptr<VitrelOutput> last = m_filters.empty() ? m_input : m_filters.back();
    if (!last)
        return {};
    QImage captured = last->imageFromCurrentFramebuffer();
    if (!captured.isNull())
        return captured;
    const VitrelFramebufferPtr framebuffer = last->framebufferForOutput();
    return framebuffer ? framebuffer->newImageFromFramebufferContents() : QImage();
}

} // namespace platform::gl
