#include "engine/model/SpeedCurve.h"

#include <algorithm>

namespace engine {

namespace {

constexpr double kSlowestPlayableSpeed = 0.01;
// Play time left over below this is rounding, not another step along the curve.
constexpr double kSpentPlayTime = 0.0001;

// The index of the first point from `from` on that is not null; the list's
// size when there is none.
qsizetype presentSpeedPoint(const QVKeyFramesPointList& points, qsizetype from)
{
    while (from < points.size() && !points[from])
        ++from;
    return from;
}

} // namespace

double SpeedCurve::playableSpeed(double value)
{
    return std::max(value, kSlowestPlayableSpeed);
}

double SpeedCurve::videoTimeForPlayTime(const QVKeyFramesPointList& points, double playTime)
{
    qsizetype i = presentSpeedPoint(points, 0);
    if (i == points.size())
        return playTime;
    // Media before the first point plays at speed 1.
    double video = std::min(points[i]->time(), playTime);
    double rest = playTime - video;
    while (i < points.size() && rest >= kSpentPlayTime) {
        const double speed = playableSpeed(points[i]->value());
        const qsizetype next = presentSpeedPoint(points, i + 1);
        if (next < points.size()) {
            const double step = std::min(speed * rest, points[next]->time() - points[i]->time());
            video += step;
            rest -= step / speed;
        } else {
            video += speed * rest;
            rest = 0;
        }
        i = next;
    }
    return video;
}

double SpeedCurve::playTimeForVideoTime(const QVKeyFramesPointList& points, double videoTime)
{
    qsizetype i = presentSpeedPoint(points, 0);
    if (i == points.size())
        return videoTime;
    double play = std::min(points[i]->time(), videoTime);
    while (i < points.size() && points[i]->time() <= videoTime) {
        const qsizetype next = presentSpeedPoint(points, i + 1);
        const double end = next < points.size() ? std::min(videoTime, points[next]->time()) : videoTime;
        play += (end - points[i]->time()) / playableSpeed(points[i]->value());
        i = next;
    }
    return play;
}

double SpeedCurve::speedForVideoTime(const QVKeyFramesPointList& points, double videoTime)
{
    for (qsizetype i = presentSpeedPoint(points, 0); i < points.size();) {
        const qsizetype next = presentSpeedPoint(points, i + 1);
        const bool beforeNext = next == points.size() || videoTime < points[next]->time();
        if (points[i]->time() <= videoTime && beforeNext)
            return points[i]->value();
        i = next;
    }
    return 1.0;
}

} // namespace engine
