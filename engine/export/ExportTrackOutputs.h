#pragma once

#include "engine/render/QVTrackRender.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace engine {

class RenderCallBackObject;

// The track pictures of one export step, by track index: filled by the
// track pass (and, on the compute path, by the clip chains' callbacks on
// their own threads), read by the merge. Thread-safe.
class ExportTrackOutputs
{
public:
    using Nodes = std::map<std::int64_t, QVTrackRender::TrackNode>;
    using Records = std::map<std::int64_t, std::shared_ptr<RenderCallBackObject>>;

    void clear();
    void storeNode(std::int64_t track, QVTrackRender::TrackNode node);
    // An OpenGL picture record: its last output becomes the track's node.
    void storeRecord(std::int64_t track, std::shared_ptr<RenderCallBackObject> record);
    Nodes nodes() const;
    // Calls `visit` with each track's node in track order, under the lock.
    template <typename Visit>
    void forEachNode(Visit&& visit) const
    {
        std::lock_guard lock(m_mutex);
        for (const auto& [track, node] : m_nodes)
            visit(track, node);
    }
    Records records() const;
    // The picture record the step stored for a track; none when it has none.
    std::shared_ptr<RenderCallBackObject> recordAt(std::int64_t track) const;
    bool isEmpty() const;

private:
    mutable std::mutex m_mutex;
    Nodes m_nodes;
    Records m_records;
};

} // namespace engine
