#pragma once

#include <cstdint>
#include <memory>

namespace engine {

class QVSource;

// What a project edit (or the timeline placement within it) did to one
// source: its track, start, trim and duration before and after, so that an
// editor can undo the change. A record of a head piece that was not made
// carries no source. Plain value record.
struct SourceChangeModel
{
    std::shared_ptr<QVSource> source;
    double originalStartTime = 0;
    double originalTrimTime = 0;
    double originalDuration = 0;
    std::int64_t originalTrackIndex = 0;
    double startTime = 0;
    double trimTime = 0;
    double duration = 0;
    std::int64_t trackIndex = 0;

    // A record of the source as it stands, before a change.
    static SourceChangeModel before(const std::shared_ptr<QVSource>& source);
    // A record whose times before and after are both the source's now: a
    // source as it was added or removed.
    static SourceChangeModel asItIs(const std::shared_ptr<QVSource>& source);
    // Takes the source's times now as those after the change.
    void finish();
};

} // namespace engine
