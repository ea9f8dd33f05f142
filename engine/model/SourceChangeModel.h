#pragma once

#include <memory>

namespace engine {

class QVSource;

// What timeline placement did to one source: its start, trim and duration
// before and after, so that an editor can undo the change. A record of a head
// piece that was not made carries no source. Plain value record.
struct SourceChangeModel
{
    std::shared_ptr<QVSource> source;
    double originalStartTime = 0;
    double originalTrimTime = 0;
    double originalDuration = 0;
    double startTime = 0;
    double trimTime = 0;
    double duration = 0;
};

} // namespace engine
