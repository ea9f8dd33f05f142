#pragma once

#include "engine/render/QVFilterSource.h"

#include "platform/gl/VitrelOutput.h"

#include <QList>

#include <cstdint>
#include <memory>

namespace engine {

// The OpenGL path's filter chains.
//
// The class operations serve the track compositor: they join the filter
// tracks active at a time behind a node, and detach a chain.
//
// Every operation runs on the OpenGL processing queue
// (platform::gl::VitrelContext): callers enter it synchronously.
class GPUFilterManager
{
public:
    using FilterList = QList<std::shared_ptr<QVFilterSource>>;

    // Detaches whatever hangs behind `previousTarget`, then connects behind
    // it, one after another, the OpenGL filters of every source active at
    // `currentTime` (seconds: start <= t < end), in list order; special
    // effects get the frame index, and every filter the context that
    // `previousTarget` answers once detached. Returns the last filter, or
    // `previousTarget` when none was connected.
    static std::shared_ptr<platform::gl::VitrelOutput> addFilters(
        const FilterList& filters, const std::shared_ptr<platform::gl::VitrelOutput>& previousTarget,
        float currentTime, std::int64_t renderIndex);

    // Disconnects the whole graph downstream of `output`: every target that
    // is itself an output loses its own targets first; targets that only
    // take pictures (views) are disconnected but never descended into.
    static void removeTargets(const std::shared_ptr<platform::gl::VitrelOutput>& output);
};

} // namespace engine
