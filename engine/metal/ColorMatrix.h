#pragma once

#include <array>

namespace engine {

// A 4 x 4 colour matrix of floats, m[row][column]. A colour (r, g, b) maps as
// a row vector times the matrix:
//   r' = r*m00 + g*m10 + b*m20 + m30, g' = r*m01 + g*m11 + b*m21 + m31,
//   b' = r*m02 + g*m12 + b*m22 + m32.
// Every operation below multiplies its target on the right (target := target
// x op), so operations reach colours in the order they are called. The
// routines keep no state and may run on any thread.
using ColorMatrix = std::array<std::array<float, 4>, 4>;

struct ColorPoint
{
    float x = 0;
    float y = 0;
    float z = 0;
};

void colorMatrixIdentity(ColorMatrix& matrix);
// result := b x a, computed into a temporary first, so `result` may be `a`
// or `b`.
void colorMatrixMultiply(const ColorMatrix& a, const ColorMatrix& b, ColorMatrix& result);
ColorPoint colorMatrixTransformPoint(const ColorMatrix& matrix, float x, float y, float z);
void colorMatrixScale(ColorMatrix& matrix, float red, float green, float blue);
// Saturation about the luminance weights 0.3, 0.59, 0.11: 1 keeps the
// colours, 0 turns each into its luminance grey.
void colorMatrixSaturate(ColorMatrix& matrix, float saturation);
void colorMatrixRotateX(ColorMatrix& matrix, float sine, float cosine);
void colorMatrixRotateY(ColorMatrix& matrix, float sine, float cosine);
void colorMatrixRotateZ(ColorMatrix& matrix, float sine, float cosine);
void colorMatrixShearZ(ColorMatrix& matrix, float dx, float dy);
// Hue rotation about the grey axis; the simple one does not keep luminance.
void colorMatrixRotateHueSimple(ColorMatrix& matrix, float degrees);
// Hue rotation about the grey axis that keeps 0.3 r + 0.59 g + 0.11 b.
void colorMatrixRotateHue(ColorMatrix& matrix, float degrees);

} // namespace engine
