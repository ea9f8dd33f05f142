#pragma once

#include "engine/model/QVSource.h"
#include "engine/render/QVFilterManager.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>

#include <atomic>
#include <cstdint>

namespace engine {

class ExportTrackOutputs;

// Draws the pictures of an export, one step at a time, on one render path.
// The track pass hands it each clip and overlay of the step; it merges them
// with the subtitle strip into the step's picture and hands that to the
// writer.
//
// Threads: made on the thread that starts the export; everything else runs
// on the export queue, one step after the other: prepare() once, then per
// step beginStep(), the draws, finishStep(); finish() at the end.
class ExportFrameComposer
{
public:
    // What a clip shows at the step: a decoded picture, an image, or nothing
    // (an empty clip).
    using ClipContent = QVFilterManager::Content;

    virtual ~ExportFrameComposer() = default;

    // Before the first step: the path's contexts, and what it renders ahead
    // (stops early once `cancelled` is set).
    virtual void prepare(const std::atomic<bool>& cancelled) = 0;
    // Clears the last step's pictures for the step at `time` (seconds from
    // the range start).
    virtual void beginStep(float time) = 0;
    // The clips beside the one drawn next on its track, for blends; a null
    // neighbour leaves the one known before.
    virtual void setNeighbours(std::int64_t track, const QVSourcePtr& previous, const QVSourcePtr& next) = 0;
    // A clip's picture on its track; `clipTime` is seconds from the clip's
    // start on the timeline.
    virtual void drawClip(const QVSourcePtr& source, const ClipContent& content, QSizeF scale, float clipTime) = 0;
    // The picture of a track without a clip at the step.
    virtual void drawEmptyTrack(std::int64_t track) = 0;
    // An overlay's snapshot at `localTime` seconds from its start.
    virtual void drawOverlay(const QImage& image, const QVSourcePtr& source, float localTime, QSizeF scale) = 0;
    // A subtitle strip at `frame`, in pixels with the origin at the bottom left.
    virtual void drawSubtitleStrip(const QImage& strip, const QRectF& frame) = 0;
    // Merges the step's tracks and layers and hands the picture to the
    // writer; false when the picture never came and the export must stop.
    virtual bool finishStep(float time) = 0;
    // After the last step, or when the export stops: returns once every
    // picture handed over has reached the writer, and lets go what the path
    // rendered ahead.
    virtual void finish() = 0;

    // The track pictures of the step being drawn.
    virtual ExportTrackOutputs& trackOutputs() = 0;
};

} // namespace engine
