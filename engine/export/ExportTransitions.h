#pragma once

#include "engine/decode/QVFrame.h"
#include "engine/model/QVSource.h"
#include "platform/gl/VitrelOpenGLContext.h"

#include <QSizeF>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class ExportSourceStates;
class ExportTrackOutputs;
class QVExportTrack;
struct ExportSettings;

// The OpenGL path's clip pictures: each clip through its track's clip
// chain, with its head or tail transition merged with the still frame of its
// blend partner (the clip beside it on its track; the track's last clip has
// none). Runs on the export queue.
class ExportTransitions
{
public:
    // One export track per project track, of the export size.
    ExportTransitions(std::shared_ptr<const ExportSettings> settings, ExportSourceStates& states,
                      ExportTrackOutputs& outputs);

    // The picture of one clip at `time` (seconds from the clip's start),
    // stored as its track's picture. Keeps the clip's tail frame for the
    // next clip first (captureTailFrameWithSource).
    void openGLProcessClipSource(const QVSourcePtr& source, const QVFramePtr& frame, QSizeF scale, float time);
    // For each drawing of a video clip: a frame drawn in the last 0.1 s of a
    // clip whose tail blends becomes its tail frame, its pixel buffer kept by
    // the clip's export track; the clip's own first frame (needed only while
    // the previous clip blended into it) goes.
    void captureTailFrameWithSource(const QVSourcePtr& source, const QVFramePtr& frame, float time);
    // The clips beside the one drawn next on the track; a null one leaves
    // the one known before.
    void setNeighbours(std::int64_t track, const QVSourcePtr& previous, const QVSourcePtr& next);

    const std::vector<std::shared_ptr<QVExportTrack>>& exportTracks() const { return m_exportTracks; }
    void setExportTracks(std::vector<std::shared_ptr<QVExportTrack>> tracks) { m_exportTracks = std::move(tracks); }
    void setOpenGLContext(platform::gl::VitrelOpenGLContextPtr context) { m_glContext = std::move(context); }

private:
    std::shared_ptr<const ExportSettings> m_settings;
    ExportSourceStates& m_states;
    ExportTrackOutputs& m_outputs;
    std::vector<std::shared_ptr<QVExportTrack>> m_exportTracks;
    platform::gl::VitrelOpenGLContextPtr m_glContext;
};

} // namespace engine
