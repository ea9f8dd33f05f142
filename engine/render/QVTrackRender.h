#pragma once

#include "engine/metal/QVMetalImageOutput.h"
#include "engine/metal/QVMetalImageTwoMergeFilter.h"
#include "engine/render/QVFilterSource.h"

#include "platform/gl/VitrelInput.h"
#include "platform/gl/VitrelOpenGLContext.h"
#include "platform/gl/VitrelOutput.h"
#include "platform/gl/VitrelTwoMergeFilter.h"

#include <QList>
#include <QSizeF>

#include <cstdint>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class QVFilterManager;
class QVProject;

// Lays the pictures of all tracks of one frame over each other, from the
// lowest track index up, into one picture for the editor preview or the
// export. Between two tracks it applies the project's filter tracks that are
// active at the frame time and lie above the lower track and at or below the
// upper one, so that a filter track acts on everything beneath it.
//
// Each call takes the path in use at that moment
// (QVVideoGeneral::isSupportMetal): on the compute path the merges are
// compute nodes taken from a pool kept across frames, and the frame is
// rendered here; on the OpenGL path every frame gets new merge filters and
// the caller processes its track sources afterwards.
//
// Not thread-safe: one compositor is driven by one thread at a time (the
// preview's render callback or the export queue). The OpenGL path enters the
// processing queue synchronously where it draws.
class QVTrackRender
{
public:
    using FilterList = QList<std::shared_ptr<QVFilterSource>>;
    using VitrelOutputPtr = std::shared_ptr<platform::gl::VitrelOutput>;
    // A track's output node: a compute node on the compute path, an OpenGL
    // output on the OpenGL path.
    using TrackNode = std::variant<QVMetalImageOutputPtr, VitrelOutputPtr>;
    struct TrackOutput
    {
        std::int64_t trackIndex = 0;
        TrackNode node;
    };
    using TrackOutputs = std::vector<TrackOutput>;
    // What receives the frame: a compute node, or an OpenGL filter or view.
    using Target = std::variant<QVMetalImageOutputPtr, platform::gl::VitrelInputPtr>;
    using MixFilter = std::variant<std::shared_ptr<QVMetalImageTwoMergeFilter>,
                                   std::shared_ptr<platform::gl::VitrelTwoMergeFilter>>;

    QVTrackRender();
    explicit QVTrackRender(std::shared_ptr<QVProject> project);
    ~QVTrackRender();
    QVTrackRender(const QVTrackRender&) = delete;
    QVTrackRender& operator=(const QVTrackRender&) = delete;

    // The filter tracks active at `currentTime` (seconds): started (start
    // inclusive), not ended (end exclusive), not hidden, on a track of the
    // project that exists and is visible; in the project's order.
    void refreshFiltersAtCurrentTime(float currentTime);

    // Builds the frame's merge graph over the track outputs (in any order;
    // entries whose node is none or of the other path are left out),
    // connects its end to `nextTarget` and, on the compute path, makes every
    // merge render. With no track outputs nothing is connected.
    void processTracksWithOutputs(const TrackOutputs& outputs, const QSizeF& outputSize, float currentTime,
                                  const Target& nextTarget);

    // A merge filter of the path in use: the first pool member of that path
    // not taken this frame, disconnected from everything behind it, else a
    // new one added to the pool. The caller records it as taken.
    MixFilter nextMixFilter();

    // Disconnects everything downstream of the node. On the OpenGL path only
    // filters are disconnected; views stay connected.
    void removeTarget(const TrackNode& node);

    void renderFinished() {}

    const FilterList& currentFilterTracks() const { return m_currentFilterTracks; }
    const std::vector<MixFilter>& allMixFilters() const { return m_allMixFilters; }
    const std::vector<MixFilter>& usingMixFilters() const { return m_usingMixFilters; }
    float currentTime() const { return m_currentTime; }
    // Kept for the callers; the compositor does not read it.
    float previousTime() const { return m_previousTime; }
    void setPreviousTime(float time) { m_previousTime = time; }
    const std::shared_ptr<QVProject>& project() const { return m_project; }
    void setProject(std::shared_ptr<QVProject> project) { m_project = std::move(project); }
    // The context the OpenGL path makes its filters in; the caller sets it.
    const platform::gl::VitrelOpenGLContextPtr& openGLContext() const { return m_openGLContext; }
    void setOpenGLContext(platform::gl::VitrelOpenGLContextPtr context)
    {
        m_openGLContext = std::move(context);
    }
    // Applies filter tracks on the compute path; made on first need.
    const std::shared_ptr<QVFilterManager>& filterManager() const { return m_filterManager; }
    void setFilterManager(std::shared_ptr<QVFilterManager> manager) { m_filterManager = std::move(manager); }

private:
    // Track outputs of one path by ascending track index: (index, node).
    template <class Node> using Entries = std::vector<std::pair<std::int64_t, Node>>;

    void setUp();
    // The active filter tracks on tracks above `lower` and at or below
    // `upper` (none: no upper bound).
    FilterList filtersBetween(std::int64_t lower, const std::int64_t* upper) const;
    // The frame index of the project's frame rate at the time.
    std::int64_t renderIndexAtTime(float time) const;
    void processMetalTracks(const Entries<QVMetalImageOutputPtr>& entries, const QSizeF& outputSize,
                            float currentTime, const QVMetalImageOutputPtr& nextTarget);
    void processVitrelTracks(const Entries<VitrelOutputPtr>& entries, float currentTime,
                             const platform::gl::VitrelInputPtr& nextTarget);

    FilterList m_currentFilterTracks;
    std::vector<MixFilter> m_allMixFilters;
    std::vector<MixFilter> m_usingMixFilters;
    float m_currentTime = -1;
    float m_previousTime = 0;
    std::shared_ptr<QVProject> m_project;
    platform::gl::VitrelOpenGLContextPtr m_openGLContext;
    std::shared_ptr<QVFilterManager> m_filterManager;
};

} // namespace engine
