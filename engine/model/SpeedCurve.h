#pragma once

#include "engine/model/QVKeyFramesParameter.h"

namespace engine {

// The mapping between play time and file time under a speed curve: points in
// ascending time, each a file time (counted from the start of the used range)
// from which its value is the speed. Null points are passed over.
//
// Pure functions; the caller keeps the list from changing while one runs.
class SpeedCurve
{
public:
    // A point's speed as the mappings use it: values below 0.01 count as 0.01.
    static double playableSpeed(double value);
    // File time from the start of the used range (trim not added) reached
    // after `playTime` seconds of play. Before the first point the speed is 1;
    // the last point holds to the end. No points: playTime.
    static double videoTimeForPlayTime(const QVKeyFramesPointList& points, double playTime);
    // The inverse: play time that reaches file time `videoTime` (counted from
    // the start of the used range).
    static double playTimeForVideoTime(const QVKeyFramesPointList& points, double videoTime);
    // The speed in force at file time `videoTime` (from the range start): 1
    // before the first point (and with no points), a point's value from its
    // time until the next point's time, the last point's to the end. The raw
    // value, not made playable.
    static double speedForVideoTime(const QVKeyFramesPointList& points, double videoTime);
};

} // namespace engine
