#include "platform/gl/VitrelOutput.h"

#include <algorithm>
#include <utility>

namespace platform::gl {

std::vector<VitrelInputPtr> VitrelOutput::targets() const
{
    std::lock_guard lock(m_mutex);
    std::vector<VitrelInputPtr> inputs;
    for (const Target& target : m_targets)
        inputs.push_back(target.input);
    return inputs;
}

std::vector<int> VitrelOutput::targetTextureIndices() const
{
    std::lock_guard lock(m_mutex);
    std::vector<int> indices;
    for (const Target& target : m_targets)
        indices.push_back(target.textureIndex);
    return indices;
}

void VitrelOutput::addTarget(const VitrelInputPtr& target)
{
    if (target)
        addTarget(target, target->nextAvailableTextureIndex());
}

void VitrelOutput::addTarget(const VitrelInputPtr& target, int textureLocation)
{
    if (!target)
        return;
    std::lock_guard lock(m_mutex);
    const bool known = std::any_of(m_targets.begin(), m_targets.end(),
                                   [&](const Target& held) { return held.input == target; });
    if (known)
        return;
    m_targets.push_back({target, textureLocation});
    target->claimTextureIndex(textureLocation);
}

void VitrelOutput::removeTarget(const VitrelInputPtr& target)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_targets, [&](const Target& held) { return held.input == target; });
}

void VitrelOutput::removeAllTargets()
{
    std::lock_guard lock(m_mutex);
    m_targets.clear();
}

VitrelOpenGLContextPtr VitrelOutput::openGLContext() const
{
    const std::vector<VitrelInputPtr> inputs = targets();
    return inputs.empty() ? nullptr : inputs.front()->openGLContext();
}

VitrelTextureOptions VitrelOutput::outputTextureOptions() const
{
    std::lock_guard lock(m_mutex);
    return m_outputTextureOptions;
}

void VitrelOutput::setOutputTextureOptions(const VitrelTextureOptions& options)
{
    std::lock_guard lock(m_mutex);
    m_outputTextureOptions = options;
}

VitrelFramebufferPtr VitrelOutput::framebufferForOutput() const
{
    std::lock_guard lock(m_mutex);
    return m_outputFramebuffer;
}

void VitrelOutput::setFramebufferForOutput(const VitrelFramebufferPtr& framebuffer)
{
    std::lock_guard lock(m_mutex);
    m_outputFramebuffer = framebuffer;
}

void VitrelOutput::useNextFrameForImageCapture()
{
    std::lock_guard lock(m_mutex);
    m_usingNextFrameForImageCapture = true;
}

QImage VitrelOutput::imageFromCurrentFramebuffer()
{
    VitrelFramebufferPtr captured;
    {
        std::lock_guard lock(m_mutex);
        captured.swap(m_capturedFramebuffer);
    }
    if (!captured)
        return {};
    QImage image = captured->newImageFromFramebufferContents();
    captured->unlock();
    return image;
}

void VitrelOutput::informTargets(const VitrelFramebufferPtr& framebuffer, QSize size, const VitrelFrameTime& time,
                                 bool keepHold, Receivers receivers)
{
    if (!framebuffer)
        return;
    setFramebufferForOutput(framebuffer);
    std::vector<Target> targets;
    bool capture = false;
    {
        std::lock_guard lock(m_mutex);
        targets = m_targets;
        if (receivers == Receivers::PictureReaders)
            std::erase_if(targets, [](const Target& target) { return target.input->takesPlanes(); });
        capture = m_usingNextFrameForImageCapture;
        m_usingNextFrameForImageCapture = false;
    }
    for (const Target& target : targets) {
        target.input->setInputSize(size, target.textureIndex);
        target.input->setInputFramebuffer(framebuffer, target.textureIndex);
    }
    if (capture) {
        if (keepHold)
            framebuffer->lock();
        VitrelFramebufferPtr previous;
        {
            std::lock_guard lock(m_mutex);
            previous = std::exchange(m_capturedFramebuffer, framebuffer);
        }
        if (previous)
            previous->unlock();
    } else if (!keepHold) {
        framebuffer->unlock();
    }
    for (const Target& target : targets)
        target.input->newFrameReadyAtTime(time, target.textureIndex);
}

} // namespace platform::gl
