#include "engine/model/SourceChangeModel.h"

#include "engine/model/QVSource.h"

namespace engine {

SourceChangeModel SourceChangeModel::before(const std::shared_ptr<QVSource>& source)
{
    SourceChangeModel record;
    record.source = source;
    record.originalStartTime = source->startTime();
    record.originalTrimTime = source->trimLocation();
    record.originalDuration = source->duration();
    record.originalTrackIndex = source->trackIndex();
    return record;
}

SourceChangeModel SourceChangeModel::asItIs(const std::shared_ptr<QVSource>& source)
{
    SourceChangeModel record = before(source);
    record.finish();
    return record;
}

void SourceChangeModel::finish()
{
    startTime = source->startTime();
    trimTime = source->trimLocation();
    duration = source->duration();
    trackIndex = source->trackIndex();
}

} // namespace engine
