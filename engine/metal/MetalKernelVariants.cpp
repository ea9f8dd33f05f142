#include "engine/metal/MetalKernelVariants.h"

#include "engine/metal/EngineMetalLog.h"
#include "engine/metal/QVMetalShared.h"

#include <chrono>

namespace engine {

MetalKernelVariants& MetalKernelVariants::shared()
{
    // Never destroyed: a build may still report on the completion thread as
    // the process ends.
    static MetalKernelVariants* const variants = new MetalKernelVariants;
    return *variants;
}

MetalKernelVariants::Answer MetalKernelVariants::variant(const platform::metal::FunctionPtr& function)
{
    if (!function)
        return {nullptr, true};
    {
        std::lock_guard lock(m_mutex);
        if (const auto found = m_answers.constFind(function->name()); found != m_answers.constEnd())
            return *found;
        m_answers.insert(function->name(), {});
        ++m_building;
    }
    qCDebug(lcEngineMetal).noquote() << "Building kernel" << function->name();
    const platform::metal::DevicePtr device = QVMetalShared::sharedDevice();
    if (!device) {
        finish(function->name(), nullptr);
        return {nullptr, true};
    }
    device->newComputePipelineStateAsync(
        function, [this, name = function->name()](platform::metal::ComputePipelineStatePtr pipeline, QString error) {
            if (!pipeline)
                qCWarning(lcEngineMetal).noquote() << "Kernel" << name << "does not build:" << error;
            finish(name, std::move(pipeline));
        });
    return {};
}

void MetalKernelVariants::warm(const platform::metal::FunctionPtr& function)
{
    if (function)
        variant(function);
}

void MetalKernelVariants::finish(const QString& name, platform::metal::ComputePipelineStatePtr pipeline)
{
    {
        std::lock_guard lock(m_mutex);
        m_answers.insert(name, {std::move(pipeline), true});
        --m_building;
    }
    m_built.notify_all();
}

bool MetalKernelVariants::waitForBuilds(int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    return m_built.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_building == 0; });
}

} // namespace engine
