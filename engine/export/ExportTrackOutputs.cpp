#include "engine/export/ExportTrackOutputs.h"

#include "engine/render/RenderCallBackObject.h"

namespace engine {

void ExportTrackOutputs::clear()
{
    std::lock_guard lock(m_mutex);
    m_nodes.clear();
    m_records.clear();
}

void ExportTrackOutputs::storeNode(std::int64_t track, QVTrackRender::TrackNode node)
{
    std::lock_guard lock(m_mutex);
    m_nodes[track] = std::move(node);
}

void ExportTrackOutputs::storeRecord(std::int64_t track, std::shared_ptr<RenderCallBackObject> record)
{
    std::lock_guard lock(m_mutex);
    m_nodes[track] = record->lastOutput();
    m_records[track] = std::move(record);
}

ExportTrackOutputs::Nodes ExportTrackOutputs::nodes() const
{
    std::lock_guard lock(m_mutex);
    return m_nodes;
}

ExportTrackOutputs::Records ExportTrackOutputs::records() const
{
    std::lock_guard lock(m_mutex);
    return m_records;
}

std::shared_ptr<RenderCallBackObject> ExportTrackOutputs::recordAt(std::int64_t track) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_records.find(track);
    return found == m_records.end() ? nullptr : found->second;
}

bool ExportTrackOutputs::isEmpty() const
{
    std::lock_guard lock(m_mutex);
    return m_nodes.empty() && m_records.empty();
}

} // namespace engine
