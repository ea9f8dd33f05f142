#include "inkpane/ESMatrix.h"

#include <algorithm>
#include <cmath>

namespace inkpane {

namespace {
void esMatrixZero(float* mout)
{
    std::fill(mout, mout + 16, 0.0f);
}

// A rotation in the plane of axes a and b, turning a towards b.
void esMatrixLoadRotation(int a, int b, float radians, float* mout)
{
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    esMatrixZero(mout);
    mout[0] = mout[5] = mout[10] = mout[15] = 1.0f;
    mout[a * 4 + a] = c;
    mout[a * 4 + b] = s;
    mout[b * 4 + a] = -s;
    mout[b * 4 + b] = c;
}
} // namespace

void mat4f_LoadIdentity(float* mout)
{
    esMatrixZero(mout);
    mout[0] = mout[5] = mout[10] = mout[15] = 1.0f;
}

void mat4f_LoadScale(const float* s, float* mout)
{
    esMatrixZero(mout);
    mout[0] = s[0];
    mout[5] = s[1];
    mout[10] = s[2];
    mout[15] = 1.0f;
}

void mat4f_LoadXRotation(float radians, float* mout)
{
    esMatrixLoadRotation(1, 2, radians, mout);
}

void mat4f_LoadYRotation(float radians, float* mout)
{
    esMatrixLoadRotation(2, 0, radians, mout);
}

void mat4f_LoadZRotation(float radians, float* mout)
{
    esMatrixLoadRotation(0, 1, radians, mout);
}

void mat4f_LoadTranslation(const float* t, float* mout)
{
    mat4f_LoadIdentity(mout);
    mout[12] = t[0];
    mout[13] = t[1];
    mout[14] = t[2];
}

void mat4f_LoadPerspective(float fovRadians, float aspect, float zNear, float zFar, float* mout)
{
    const float f = 1.0f / std::tan(fovRadians / 2.0f);
    esMatrixZero(mout);
    mout[0] = f / aspect;
    mout[5] = f;
    mout[10] = (zNear + zFar) / (zNear - zFar);
    mout[11] = -1.0f;
    mout[14] = 2.0f * zFar * zNear / (zNear - zFar);
}

void mat4f_LoadOrtho(float left, float right, float bottom, float top, float zNear, float zFar, float* mout)
{
    esMatrixZero(mout);
    mout[0] = 2.0f / (right - left);
    mout[5] = 2.0f / (top - bottom);
    mout[10] = -2.0f / (zFar - zNear);
    mout[12] = -(right + left) / (right - left);
    mout[13] = -(top + bottom) / (top - bottom);
    mout[14] = -(zFar + zNear) / (zFar - zNear);
    mout[15] = 1.0f;
}

void mat4f_MultiplyMat4f(const float* a, const float* b, float* mout)
{
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a[k * 4 + row] * b[column * 4 + k];
            mout[column * 4 + row] = sum;
        }
    }
}

} // namespace inkpane
