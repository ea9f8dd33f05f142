#pragma once

#include "engine/render/QVTrackRender.h"

#include <QPointer>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class QVBaseClipView;

// One rendered frame on its way up the preview: from a clip view to its track
// view, and from the track view to the composition, which hands one record
// per track to the track renderer. Export fills and reads the same record.
//
// Filled completely before it is handed on; afterwards only the track view
// changes `orbit`. Records travel as shared pointers, so it holds no lock.
class RenderCallBackObject
{
public:
    using VitrelOutputPtr = QVTrackRender::VitrelOutputPtr;

    // Project time of the frame, in seconds.
    float currentTime() const { return m_currentTime; }
    void setCurrentTime(float time) { m_currentTime = time; }

    // The end of the filter chain that holds the frame: a compute node or an
    // OpenGL output, by the path that rendered it. A null node of either kind
    // when nothing was produced for the time.
    const QVTrackRender::TrackNode& lastOutput() const { return m_lastOutput; }
    void setLastOutput(QVTrackRender::TrackNode output) { m_lastOutput = std::move(output); }

    // OpenGL path: the pictures and movies at the head of the chain, which
    // must process for the frame to reach lastOutput. Empty on the compute path.
    const std::vector<VitrelOutputPtr>& inputs() const { return m_inputs; }
    void setInputs(std::vector<VitrelOutputPtr> inputs) { m_inputs = std::move(inputs); }

    // The clip view that rendered the frame; a view that went away reads null.
    const QPointer<QVBaseClipView>& clipView() const { return m_clipView; }
    void setClipView(QPointer<QVBaseClipView> view) { m_clipView = std::move(view); }

    // The track index; 0 from the clip views, set by the track view.
    std::int64_t orbit() const { return m_orbit; }
    void setOrbit(std::int64_t orbit) { m_orbit = orbit; }

private:
    float m_currentTime = 0;
    QVTrackRender::TrackNode m_lastOutput;
    std::vector<VitrelOutputPtr> m_inputs;
    QPointer<QVBaseClipView> m_clipView;
    std::int64_t m_orbit = 0;
};

using RenderCallBackObjectPtr = std::shared_ptr<RenderCallBackObject>;

} // namespace engine
