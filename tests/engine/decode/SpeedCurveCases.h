#pragma once

#include <vector>

namespace speedcurves {

// A speed curve point: from `sourceStart` (source seconds) on, `speed`.
struct SpeedPoint
{
    float sourceStart = 0;
    float speed = 1;
};

// One case of mapping between output time (the speed-changed timeline) and
// source time, on a file that starts at 0: outputTime maps to sourceTime and
// back, and the speeds in force there are speedAtOutput and speedAtSource.
// Before the first point the speed is 1; speeds below 0.01 count as 0.01.
struct SpeedCurveCase
{
    const char* name;
    std::vector<SpeedPoint> curve;
    double outputTime;
    double sourceTime;
    float speedAtOutput;
    float speedAtSource;
};

inline const std::vector<SpeedCurveCase>& speedCurveCases()
{
    static const std::vector<SpeedCurveCase> cases = {
        {"no curve", {}, 2.5, 2.5, 1, 1},
        {"double speed from 4 s", {{4, 2}}, 6, 8, 2, 2},
        {"before the first point", {{4, 2}}, 3, 3, 1, 1},
        {"on the first point", {{4, 2}}, 4, 4, 1, 2},
        {"half speed between 2 and 3 s", {{2, 0.5f}, {3, 1}}, 5, 4, 1, 1},
        {"inside the slow part", {{2, 0.5f}, {3, 1}}, 3, 2.5, 0.5f, 0.5f},
        {"double speed from the start", {{0, 2}}, 5, 10, 2, 2},
        {"half speed from 3 s, before it", {{3, 0.5f}}, 1, 1, 1, 1},
        {"half speed from 3 s, after it", {{3, 0.5f}}, 5, 4, 0.5f, 0.5f},
        {"speed 0 counts as 0.01", {{1, 0}}, 101, 2, 0, 0},
        {"three parts", {{1, 2}, {3, 0.25f}, {4, 4}}, 8, 12, 4, 4},
    };
    return cases;
}

} // namespace speedcurves
