#include "inkpane/ESMatrix.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <numbers>

namespace {

using MatrixTestValues = std::array<float, 16>;

void matrixTestExpectNear(const MatrixTestValues& actual, const MatrixTestValues& expected)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-6f) << "element " << i;
}

} // namespace

TEST(MatrixTest, LoadersFillTheWholeMatrix)
{
    constexpr float pi = std::numbers::pi_v<float>;
    const float scale[3] = {2, 3, 4};
    const float move[3] = {5, 6, 7};
    struct Case
    {
        const char* name;
        std::function<void(float*)> load;
        MatrixTestValues expected;
    };
    const Case cases[] = {
        {"identity",
         [](float* m) { inkpane::mat4f_LoadIdentity(m); },
         {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"scale",
         [&](float* m) { inkpane::mat4f_LoadScale(scale, m); },
         {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1}},
        {"translation",
         [&](float* m) { inkpane::mat4f_LoadTranslation(move, m); },
         {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1}},
        {"x rotation",
         [&](float* m) { inkpane::mat4f_LoadXRotation(pi / 2, m); },
         {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1}},
        {"y rotation",
         [&](float* m) { inkpane::mat4f_LoadYRotation(pi / 2, m); },
         {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1}},
        {"z rotation",
         [&](float* m) { inkpane::mat4f_LoadZRotation(pi / 2, m); },
         {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"perspective",
         [&](float* m) { inkpane::mat4f_LoadPerspective(pi / 2, 2, 1, 3, m); },
         {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, -1, 0, 0, -3, 0}},
        {"ortho",
         [](float* m) { inkpane::mat4f_LoadOrtho(0, 400, 300, 0, -1, 1, m); },
         {0.005f, 0, 0, 0, 0, -2.0f / 300, 0, 0, 0, 0, -1, 0, -1, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MatrixTestValues m;
        m.fill(99);
        c.load(m.data());
        matrixTestExpectNear(m, c.expected);
    }
}

TEST(MatrixTest, ProductsApplyTheRightFactorFirst)
{
    const float scale[3] = {2, 2, 2};
    const float move[3] = {1, 0, 0};
    MatrixTestValues s, t, ts, st;
    inkpane::mat4f_LoadScale(scale, s.data());
    inkpane::mat4f_LoadTranslation(move, t.data());
    // Translation after scaling keeps the offset; scaling after translation doubles it.
    inkpane::mat4f_MultiplyMat4f(t.data(), s.data(), ts.data());
    inkpane::mat4f_MultiplyMat4f(s.data(), t.data(), st.data());
    matrixTestExpectNear(ts, {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 0, 0, 1});
    matrixTestExpectNear(st, {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 2, 0, 0, 1});

    MatrixTestValues turn, back, identity;
    inkpane::mat4f_LoadZRotation(0.7f, turn.data());
    inkpane::mat4f_LoadZRotation(-0.7f, back.data());
    inkpane::mat4f_MultiplyMat4f(turn.data(), back.data(), identity.data());
    matrixTestExpectNear(identity, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
}
