#include "engine/model/SpeedCurve.h"

#include "tests/engine/decode/SpeedCurveCases.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

using namespace engine;

namespace {

using TimeAndSpeed = std::pair<double, double>;

// A curve of (file time, speed) points; a null pointer where the time is negative.
QVKeyFramesPointList speedCurvePoints(std::initializer_list<TimeAndSpeed> points)
{
    QVKeyFramesPointList list;
    for (const auto& [time, speed] : points) {
        if (time < 0) {
            list << nullptr;
            continue;
        }
        auto point = std::make_shared<QVKeyFramesPoint>();
        point->setTime(time);
        point->setValue(speed);
        list << point;
    }
    return list;
}

QVKeyFramesPointList sharedCaseCurve(const std::vector<speedcurves::SpeedPoint>& curve)
{
    QVKeyFramesPointList list;
    for (const speedcurves::SpeedPoint& point : curve) {
        auto made = std::make_shared<QVKeyFramesPoint>();
        made->setTime(point.sourceStart);
        made->setValue(point.speed);
        list << made;
    }
    return list;
}

} // namespace

TEST(SpeedCurve, MapsTheSharedCases)
{
    for (const speedcurves::SpeedCurveCase& c : speedcurves::speedCurveCases()) {
        SCOPED_TRACE(c.name);
        const QVKeyFramesPointList points = sharedCaseCurve(c.curve);
        EXPECT_NEAR(SpeedCurve::videoTimeForPlayTime(points, c.outputTime), c.sourceTime, 1e-9);
        EXPECT_NEAR(SpeedCurve::playTimeForVideoTime(points, c.sourceTime), c.outputTime, 1e-9);
        EXPECT_DOUBLE_EQ(SpeedCurve::speedForVideoTime(points, c.sourceTime), c.speedAtSource);
    }
}

TEST(SpeedCurve, CallersAddTheirTrimToTheUsedRangesTimes)
{
    constexpr double kTrim = 10;
    const QVKeyFramesPointList points = speedCurvePoints({{0, 2.0}, {4, 1.0}});
    EXPECT_DOUBLE_EQ(kTrim + SpeedCurve::videoTimeForPlayTime(points, 1), 12);
    EXPECT_DOUBLE_EQ(kTrim + SpeedCurve::videoTimeForPlayTime(points, 3), 15);
    EXPECT_DOUBLE_EQ(SpeedCurve::playTimeForVideoTime(points, 15 - kTrim), 3);
}

TEST(SpeedCurve, SpeedInForceAtAFileTime)
{
    const QVKeyFramesPointList points = speedCurvePoints({{2, 2.0}, {5, 1.0}});
    const TimeAndSpeed expected[] = {{1, 1}, {2, 2}, {3, 2}, {5, 1}, {6, 1}};
    for (const auto& [time, speed] : expected)
        EXPECT_DOUBLE_EQ(SpeedCurve::speedForVideoTime(points, time), speed) << time;
    EXPECT_DOUBLE_EQ(SpeedCurve::speedForVideoTime(speedCurvePoints({{0, 0.005}}), 1), 0.005) << "raw value";
}

TEST(SpeedCurve, PlayableSpeedHasAFloorOfAHundredth)
{
    const std::pair<double, double> floors[] = {{-1, 0.01},   {0, 0.01},  {0.005, 0.01},
                                                {0.01, 0.01}, {0.5, 0.5}, {3, 3}};
    for (const auto& [value, playable] : floors)
        EXPECT_DOUBLE_EQ(SpeedCurve::playableSpeed(value), playable) << value;
}

TEST(SpeedCurve, NullPointsArePassedOver)
{
    const QVKeyFramesPointList plain = speedCurvePoints({{2, 0.5}, {3, 1}});
    const QVKeyFramesPointList holey = speedCurvePoints({{-1, 0}, {2, 0.5}, {-1, 0}, {3, 1}, {-1, 0}});
    for (double time : {1.0, 2.5, 3.0, 4.5}) {
        EXPECT_DOUBLE_EQ(SpeedCurve::videoTimeForPlayTime(holey, time),
                         SpeedCurve::videoTimeForPlayTime(plain, time))
            << time;
        EXPECT_DOUBLE_EQ(SpeedCurve::playTimeForVideoTime(holey, time),
                         SpeedCurve::playTimeForVideoTime(plain, time))
            << time;
        EXPECT_DOUBLE_EQ(SpeedCurve::speedForVideoTime(holey, time),
                         SpeedCurve::speedForVideoTime(plain, time))
            << time;
    }
    const QVKeyFramesPointList onlyNulls = speedCurvePoints({{-1, 0}, {-1, 0}});
    EXPECT_DOUBLE_EQ(SpeedCurve::videoTimeForPlayTime(onlyNulls, 2.5), 2.5);
    EXPECT_DOUBLE_EQ(SpeedCurve::playTimeForVideoTime(onlyNulls, 2.5), 2.5);
    EXPECT_DOUBLE_EQ(SpeedCurve::speedForVideoTime(onlyNulls, 2.5), 1);
}
