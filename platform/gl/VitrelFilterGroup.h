#pragma once

#include "platform/gl/VitrelInput.h"
#include "platform/gl/VitrelOutput.h"

#include <memory>
#include <mutex>
#include <vector>

namespace platform::gl {

// Filters that act as one: what reaches the group goes to its initial
// filters, and the group's targets and captured pictures are those of its
// terminal filter. The group holds its filters; how they are wired inside
// is up to whoever fills it.
class VitrelFilterGroup : public VitrelOutput, public VitrelInput
{
public:
    void addFilter(const std::shared_ptr<VitrelOutput>& filter);
    std::shared_ptr<VitrelOutput> filterAtIndex(int index) const;
    int filterCount() const;

    void setInitialFilters(const std::vector<VitrelInputPtr>& filters);
    std::vector<VitrelInputPtr> initialFilters() const;
    void setTerminalFilter(const std::shared_ptr<VitrelOutput>& filter);
    std::shared_ptr<VitrelOutput> terminalFilter() const;

    std::vector<VitrelInputPtr> targets() const override;
    std::vector<int> targetTextureIndices() const override;
    void addTarget(const VitrelInputPtr& target) override;
    void addTarget(const VitrelInputPtr& target, int textureLocation) override;
    void removeTarget(const VitrelInputPtr& target) override;
    void removeAllTargets() override;
    VitrelOpenGLContextPtr openGLContext() const override { return VitrelOutput::openGLContext(); }
    // Gives the context to every filter of the group.
    void setOpenGLContext(const VitrelOpenGLContextPtr& context) override;
    VitrelFramebufferPtr framebufferForOutput() const override;
    void useNextFrameForImageCapture() override;
    QImage imageFromCurrentFramebuffer() override;

    void setInputSize(QSize size, int textureIndex) override;
    void setInputFramebuffer(const VitrelFramebufferPtr& framebuffer, int textureIndex) override;
    void newFrameReadyAtTime(const VitrelFrameTime& time, int textureIndex) override;

private:
    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<VitrelOutput>> m_filters;
    std::vector<VitrelInputPtr> m_initialFilters;
    std::shared_ptr<VitrelOutput> m_terminalFilter;
};

} // namespace platform::gl
