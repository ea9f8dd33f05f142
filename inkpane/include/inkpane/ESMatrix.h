#pragma once

#include "inkpane/InkpaneExport.h"

// 4 x 4 matrices as 16 floats in column-major order (element column * 4 +
// row, translation in elements 12 to 14). Each function writes its whole
// output matrix, which comes last; elements not named are 0.
namespace inkpane {

INKPANE_EXPORT void mat4f_LoadIdentity(float* mout);
// Scales by s[0], s[1], s[2] along x, y, z.
INKPANE_EXPORT void mat4f_LoadScale(const float* s, float* mout);
// Rotations by `radians` about one axis.
INKPANE_EXPORT void mat4f_LoadXRotation(float radians, float* mout);
INKPANE_EXPORT void mat4f_LoadYRotation(float radians, float* mout);
INKPANE_EXPORT void mat4f_LoadZRotation(float radians, float* mout);
// Translates by t[0], t[1], t[2].
INKPANE_EXPORT void mat4f_LoadTranslation(const float* t, float* mout);
// A perspective projection with a vertical field of view in radians.
INKPANE_EXPORT void mat4f_LoadPerspective(float fovRadians, float aspect, float zNear, float zFar,
                                          float* mout);
INKPANE_EXPORT void mat4f_LoadOrtho(float left, float right, float bottom, float top, float zNear, float zFar,
                                    float* mout);
// mout = a x b. `mout` must be neither `a` nor `b`.
INKPANE_EXPORT void mat4f_MultiplyMat4f(const float* a, const float* b, float* mout);

} // namespace inkpane
