#include "platform/gl/VitrelHSBFilter.h"

#include <cmath>
#include <numbers>

namespace platform::gl {

void VitrelHSBFilter::reset()
{
    setColorMatrix(QMatrix4x4());
}

void VitrelHSBFilter::apply(const QMatrix4x4& adjustment)
{
    setColorMatrix(adjustment * colorMatrix());
}

void VitrelHSBFilter::rotateHue(float degrees)
{
    // Lay the grey axis (1, 1, 1) along z: 45 degrees about x, then
    // -atan(1 / sqrt 2) about y.
    QMatrix4x4 greyAlongZ;
    greyAlongZ.rotate(float(-std::atan(1.0 / std::numbers::sqrt2) * 180.0 / std::numbers::pi), 0, 1, 0);
    greyAlongZ.rotate(45.0f, 1, 0, 0);
    // There, luminance is l . c' with l the turned weights; the shear
    // z'' = z' + (lx x' + ly y') / lz makes it lz z'', so a turn about z keeps it.
    const QVector3D l = greyAlongZ.map(matrixLuminanceWeights());
    // clang-format off
    const QMatrix4x4 shear(1, 0, 0, 0,
                           0, 1, 0, 0,
                           l.x() / l.z(), l.y() / l.z(), 1, 0,
                           0, 0, 0, 1);
    // clang-format on
    QMatrix4x4 turn;
    turn.rotate(degrees, 0, 0, 1);
    const QMatrix4x4 toTurningSpace = shear * greyAlongZ;
    apply(toTurningSpace.inverted() * turn * toTurningSpace);
}

void VitrelHSBFilter::adjustSaturation(float saturation)
{
    apply(saturationMatrix(saturation, matrixLuminanceWeights()));
}

void VitrelHSBFilter::adjustBrightness(float brightness)
{
    QMatrix4x4 scale;
    scale.scale(brightness, brightness, brightness);
    apply(scale);
}

} // namespace platform::gl
