#pragma once

#include "engine/model/QVAudioSource.h"
#include "engine/model/QVKeyFramesParameter.h"
#include "engine/model/QVSource.h"
#include "engine/model/QVVideoSource.h"

namespace engine::export_times {

// Where a source lies against the export range start (S).
struct SourceTimes
{
    // Time since the source began on the timeline.
    double localTime = 0;
    // Time since the source or the range began, whichever came later.
    double clipTime = 0;
    // How much of the source lies before the range.
    double offset = 0;
};

inline SourceTimes sourceTimesAt(const QVSource& source, double rangeStart, float time)
{
    SourceTimes times;
    times.localTime = rangeStart + time - source.startTime();
    times.offset = source.startTime() < rangeStart ? rangeStart - source.startTime() : 0;
    times.clipTime = times.localTime - times.offset;
    return times;
}

// Whether the source is on the timeline at `time` (seconds from the range
// start): from its start, up to but not at its end.
inline bool isShownAt(const QVSource& source, double rangeStart, float time)
{
    const float start = float(rangeStart);
    return !(time < float(source.startTime()) - start || float(source.endTime()) - start <= time);
}

inline bool isMuted(const QVSource& source)
{
    return source.parameter() && source.parameter()->isMute();
}

inline bool isRewound(const QVSource& source)
{
    const auto* video = dynamic_cast<const QVVideoSource*>(&source);
    return video && video->isRewind();
}

inline double speedOf(const QVSource& source)
{
    return source.parameter() ? source.parameter()->speed() : 1.0;
}

// Where in its file a clip's reading starts: its trim, and the media that
// plays before the range.
inline float readStartOf(const QVSource& source, double rangeStart)
{
    const double offset = sourceTimesAt(source, rangeStart, 0).offset;
    return float(source.trimLocation() + offset * speedOf(source));
}

inline QVKeyFramesPointList speedListOf(const QVSource& source)
{
    const auto& parameter = source.parameter();
    if (!parameter || !parameter->keyFramesParameter())
        return {};
    return parameter->keyFramesParameter()->speedArray();
}

// The length of media the source plays, its speed taken off.
inline float mediaDurationOf(QVSource& source)
{
    if (auto* video = dynamic_cast<QVVideoSource*>(&source))
        return video->durationWithoutPlaybackSpeed();
    if (auto* audio = dynamic_cast<QVAudioSource*>(&source))
        return audio->durationWithoutPlaybackSpeed();
    return float(source.duration());
}

} // namespace engine::export_times
