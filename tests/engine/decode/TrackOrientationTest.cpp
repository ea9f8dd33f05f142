#include "engine/decode/TrackOrientation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct OrientationCase
{
    double degrees;
    int orientation;
    QSizeF displaySize;
};

TEST(TrackOrientationTest, TurnsGiveTheirCodesAndSizes)
{
    const QSize natural(1920, 1080);
    const OrientationCase cases[] = {
        {0, 1, QSizeF(1920, 1080)},  {180, 2, QSizeF(1920, 1080)}, {90, 3, QSizeF(1080, 1920)},
        {-90, 4, QSizeF(1080, 1920)}, {45, 0, QSizeF(1920, 1080)},
    };
    for (const OrientationCase& turn : cases) {
        QTransform transform;
        transform.rotate(turn.degrees);
        // A display matrix holds exact values: round away the sine's float noise.
        transform.setMatrix(std::round(transform.m11() * 65536) / 65536, std::round(transform.m12() * 65536) / 65536,
                            0, std::round(transform.m21() * 65536) / 65536,
                            std::round(transform.m22() * 65536) / 65536, 0, 0, 0, 1);
        const int orientation = engine::orientationForTransform(transform);
        EXPECT_EQ(orientation, turn.orientation) << turn.degrees;
        EXPECT_EQ(engine::displaySizeForOrientation(natural, orientation), turn.displaySize) << turn.degrees;
    }
    EXPECT_EQ(engine::orientationForTransform(QTransform()), 1);
}

} // namespace
