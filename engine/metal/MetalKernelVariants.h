#pragma once

#include "platform/metal/Library.h"
#include "platform/metal/PipelineState.h"

#include <QHash>
#include <QString>

#include <condition_variable>
#include <mutex>

namespace engine {

// Kernels built in the background, for the variants a node specialises for
// its current parameters: the node asks for the variant its frame wants and
// draws with its general kernel until the variant is ready, so that the
// thread driving a graph never waits for the compiler (on a busy GPU thread
// that wait lasts seconds). Kept for the process by function name, as the
// device keeps its programs.
//
// Thread-safe. The shared instance lives for the process; results arrive on
// the device's completion thread.
class MetalKernelVariants
{
public:
    static MetalKernelVariants& shared();

    // The function's kernel when it is built; none while it is being built
    // (the first ask starts the build, on the shared device) and none for
    // good when it does not build or there is no device (`settled` then
    // says so, and it is not tried again).
    struct Answer
    {
        platform::metal::ComputePipelineStatePtr pipeline;
        bool settled = false;
    };
    Answer variant(const platform::metal::FunctionPtr& function);

    // Starts building the function's kernel ahead of its first use, unless it
    // is known already; none does nothing.
    void warm(const platform::metal::FunctionPtr& function);

    // Waits until no build is under way, for callers that must see every
    // variant they asked for in use (tests); false when `timeoutMs` passed
    // first.
    bool waitForBuilds(int timeoutMs);

private:
    MetalKernelVariants() = default;
    void finish(const QString& name, platform::metal::ComputePipelineStatePtr pipeline);

    // Guarded by m_mutex: the answers so far, by function name (a name
    // present with no answer settled is being built).
    std::mutex m_mutex;
    std::condition_variable m_built;
    QHash<QString, Answer> m_answers;
    int m_building = 0;
};

} // namespace engine
