#include "engine/metal/ColorMatrix.h"

#include <cmath>

namespace engine {

namespace {

constexpr float kLuminanceRed = 0.3f;
constexpr float kLuminanceGreen = 0.59f;
constexpr float kLuminanceBlue = 0.11f;
// 1/sqrt(2), 1/sqrt(3) and sqrt(2)/sqrt(3): the turns that lay the grey axis
// along z.
constexpr float kInverseRootTwo = 0.70710677f;
constexpr float kInverseRootThree = 0.57735026f;
constexpr float kRootTwoByRootThree = 0.81649661f;

ColorMatrix identityColorMatrix()
{
    ColorMatrix matrix;
    colorMatrixIdentity(matrix);
    return matrix;
}

// target := target x op
void applyColorMatrix(ColorMatrix& target, const ColorMatrix& op)
{
    colorMatrixMultiply(op, target, target);
}

// The identity turned in the plane of axes a and b: m[a][a] = m[b][b] =
// cosine, m[a][b] = sine, m[b][a] = -sine.
ColorMatrix planeRotation(int a, int b, float sine, float cosine)
{
    ColorMatrix op = identityColorMatrix();
    op[a][a] = cosine;
    op[a][b] = sine;
    op[b][a] = -sine;
    op[b][b] = cosine;
    return op;
}

void rotateHueAboutGreyAxis(ColorMatrix& matrix, float degrees, bool keepLuminance)
{
    colorMatrixRotateX(matrix, kInverseRootTwo, kInverseRootTwo);
    colorMatrixRotateY(matrix, -kInverseRootThree, kRootTwoByRootThree);
    float shearX = 0;
    float shearY = 0;
    if (keepLuminance) {
        const ColorPoint luminance =
            colorMatrixTransformPoint(matrix, kLuminanceRed, kLuminanceGreen, kLuminanceBlue);
        shearX = luminance.x / luminance.z;
        shearY = luminance.y / luminance.z;
        colorMatrixShearZ(matrix, shearX, shearY);
    }
    const float radians = float(double(degrees) * 3.141592653589793 / 180.0);
    colorMatrixRotateZ(matrix, std::sin(radians), std::cos(radians));
    if (keepLuminance)
        colorMatrixShearZ(matrix, -shearX, -shearY);
    colorMatrixRotateY(matrix, kInverseRootThree, kRootTwoByRootThree);
    colorMatrixRotateX(matrix, -kInverseRootTwo, kInverseRootTwo);
}

} // namespace

void colorMatrixIdentity(ColorMatrix& matrix)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            matrix[row][column] = row == column ? 1.0f : 0.0f;
}

void colorMatrixMultiply(const ColorMatrix& a, const ColorMatrix& b, ColorMatrix& result)
{
    ColorMatrix product;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            product[y][x] = b[y][0] * a[0][x] + b[y][1] * a[1][x] + b[y][2] * a[2][x] + b[y][3] * a[3][x];
    result = product;
}

ColorPoint colorMatrixTransformPoint(const ColorMatrix& m, float x, float y, float z)
{
    return {x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0],
            x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1],
            x * m[0][2] + y * m[1][2] + z * m[2][2] + m[3][2]};
}

void colorMatrixScale(ColorMatrix& matrix, float red, float green, float blue)
{
    ColorMatrix op = identityColorMatrix();
    op[0][0] = red;
    op[1][1] = green;
    op[2][2] = blue;
    applyColorMatrix(matrix, op);
}

void colorMatrixSaturate(ColorMatrix& matrix, float saturation)
{
    const double s = saturation;
    const double kr = (1.0 - s) * kLuminanceRed;
    const double kg = (1.0 - s) * kLuminanceGreen;
    const double kb = (1.0 - s) * kLuminanceBlue;
    const ColorMatrix op{{{float(kr + s), float(kr), float(kr), 0.0f},
                          {float(kg), float(kg + s), float(kg), 0.0f},
                          {float(kb), float(kb), float(kb + s), 0.0f},
                          {0.0f, 0.0f, 0.0f, 1.0f}}};
    applyColorMatrix(matrix, op);
}

void colorMatrixRotateX(ColorMatrix& matrix, float sine, float cosine)
{
    applyColorMatrix(matrix, planeRotation(1, 2, sine, cosine));
}

void colorMatrixRotateY(ColorMatrix& matrix, float sine, float cosine)
{
    applyColorMatrix(matrix, planeRotation(2, 0, sine, cosine));
}

void colorMatrixRotateZ(ColorMatrix& matrix, float sine, float cosine)
{
    applyColorMatrix(matrix, planeRotation(0, 1, sine, cosine));
}

void colorMatrixShearZ(ColorMatrix& matrix, float dx, float dy)
{
    ColorMatrix op = identityColorMatrix();
    op[0][2] = dx;
    op[1][2] = dy;
    applyColorMatrix(matrix, op);
}

void colorMatrixRotateHueSimple(ColorMatrix& matrix, float degrees)
{
    rotateHueAboutGreyAxis(matrix, degrees, false);
}

void colorMatrixRotateHue(ColorMatrix& matrix, float degrees)
{
    // Built on a working matrix first, then applied to the target.
    ColorMatrix working = identityColorMatrix();
    rotateHueAboutGreyAxis(working, degrees, true);
    applyColorMatrix(matrix, working);
}

} // namespace engine
