#include "inkpane/EquationSolver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

using inkpane::EquationMatrix;
using inkpane::EquationVector;
using inkpane::ShapeConic;
using inkpane::ShapePoint;

namespace {

EquationMatrix equationSolverTestIdentity()
{
    EquationMatrix m{};
    for (int i = 0; i < 5; ++i)
        m[i][i] = 1;
    return m;
}

TEST(EquationSolverTest, SolvesFiveEquations)
{
    const EquationVector b{3, -1, 0.5, 7, 2};
    EquationVector x{};
    ASSERT_EQ(inkpane::SeekSolutionOfEquation(equationSolverTestIdentity(), b, x), 1);
    EXPECT_EQ(x, b);

    const EquationMatrix m{{{4, 1, 0, 2, 1}, {1, 5, 1, 0, 2}, {2, 1, 6, 1, 0}, {0, 3, 1, 7, 1}, {1, 0, 2, 1, 8}}};
    const EquationVector expected{1, -2, 3, 0.5, -1};
    EquationVector rhs{};
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j)
            rhs[i] += m[i][j] * expected[j];
    }
    ASSERT_EQ(inkpane::SeekSolutionOfEquation(m, rhs, x), 1);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(x[i], expected[i], 1e-5) << i;
}

TEST(EquationSolverTest, SingularMatrixLeavesTheSolutionUnwritten)
{
    EquationMatrix m = equationSolverTestIdentity();
    m[3] = m[1];
    EquationVector x{9, 9, 9, 9, 9};
    EXPECT_EQ(inkpane::SeekSolutionOfEquation(m, {1, 2, 3, 4, 5}, x), 0);
    EXPECT_EQ(x, (EquationVector{9, 9, 9, 9, 9}));
}

TEST(EquationSolverTest, DeterminantOfTheLeadingBlock)
{
    const EquationMatrix m{{{2, 1, 0, 0, 3}, {4, 5, 1, 0, 0}, {0, 2, 3, 1, 0}, {1, 0, 0, 2, 1}, {0, 1, 1, 0, 4}}};
    const struct
    {
        int k;
        double det;
    } cases[] = {{0, 0}, {-2, 0}, {1, 2}, {2, 6}, {3, 14}, {4, 27}, {5, 124}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(inkpane::Fun(c.k, m), c.det) << c.k;
}

// Points of the ellipse around (h, k) with semi-axes a, b, turned
// anticlockwise by `turn`, and the conic through them with F = -1.
struct EquationSolverTestEllipse
{
    double h, k, a, b, turn;

    ShapePoint at(double t) const
    {
        const double c = std::cos(turn), s = std::sin(turn);
        return {float(h + a * std::cos(t) * c - b * std::sin(t) * s),
                float(k + a * std::cos(t) * s + b * std::sin(t) * c)};
    }

    std::vector<ShapePoint> points(int n) const
    {
        std::vector<ShapePoint> p;
        for (int i = 0; i < n; ++i)
            p.push_back(at(0.2 + 2 * 3.141592653589793 * i / n));
        return p;
    }

    std::array<double, 5> conic() const
    {
        const double c = std::cos(turn), s = std::sin(turn);
        const double A = c * c / (a * a) + s * s / (b * b);
        const double B = 2 * c * s * (1 / (a * a) - 1 / (b * b));
        const double C = s * s / (a * a) + c * c / (b * b);
        const double D = -2 * A * h - B * k;
        const double E = -B * h - 2 * C * k;
        const double F = A * h * h + B * h * k + C * k * k - 1;
        return {A / -F, B / -F, C / -F, D / -F, E / -F};
    }
};

void equationSolverTestExpectConic(const ShapeConic& got, const std::array<double, 5>& expected, double tolerance)
{
    const float coefficients[] = {got.A, got.B, got.C, got.D, got.E};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(coefficients[i], expected[i], tolerance * (1 + std::fabs(expected[i]))) << i;
    EXPECT_EQ(got.F, -1.0f);
}

TEST(EquationSolverTest, FitsTheConicThroughAnEllipse)
{
    const EquationSolverTestEllipse ellipses[] = {{0.5, 0.3, 0.2, 0.1, 0}, {1.2, -0.4, 0.5, 0.2, 0.6}};
    for (const auto& e : ellipses) {
        SCOPED_TRACE(e.turn);
        equationSolverTestExpectConic(inkpane::FittingCurve(e.points(5).data(), 5), e.conic(), 1e-3);
        equationSolverTestExpectConic(inkpane::FittingCurve(e.points(30).data(), 30), e.conic(), 1e-3);
    }
    // No points: an all-zero system.
    equationSolverTestExpectConic(inkpane::FittingCurve(nullptr, 0), {0, 0, 0, 0, 0}, 0);
}

TEST(EquationSolverTest, StrokeConicIsFittedInHundredths)
{
    // A stroke-sized ellipse; its conic is that of the points divided by 100.
    const EquationSolverTestEllipse stroke{150, 100, 80, 40, 0.5};
    const EquationSolverTestEllipse scaled{1.5, 1.0, 0.8, 0.4, 0.5};
    const std::vector<ShapePoint> points = stroke.points(40);

    equationSolverTestExpectConic(inkpane::FindCurveEqualtion(points.data(), 40, 5), scaled.conic(), 1e-3);
    const inkpane::ShapeResult result = inkpane::RecogniseCurveFoldLine_1(points.data(), 40);
    EXPECT_EQ(result.type, inkpane::kShapeConic);
    equationSolverTestExpectConic(result.Output.conic, scaled.conic(), 1e-3);

    // Fewer points than one sample needs.
    equationSolverTestExpectConic(inkpane::FindCurveEqualtion(points.data(), 4, 5), {0, 0, 0, 0, 0}, 0);
    EXPECT_EQ(inkpane::RecogniseCurveFoldLine_1(points.data(), 4).type, inkpane::kShapeNone);
}

TEST(EquationSolverTest, ConsoleDemonstrationReadsItsStreams)
{
    const struct
    {
        const char* input;
        int answer;
        std::vector<const char*> said;
    } cases[] = {
        // The size is asked again until it is 2 to 5.
        {"7 1 2\n2 1\n1 3\n5 10\n",
         1,
         {"(2 to 5): The number must be 2 to 5: The number must be 2 to 5: The 2 x 2", "X: 1 3\n"}},
        {"3\n1 0 0\n0 2 0\n0 0 4\n1 2 4\n", 1, {"U:\n 1 0 0\n 0 2 0\n 0 0 4\n", "X: 1 1 1\n"}},
        {"2\n1 2\n2 4\n1 1\n", 0, {"Singular matrix"}},
        {"9 9", 0, {}},
        {"2\n1 2\n", 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        std::istringstream in(c.input);
        std::ostringstream out;
        EXPECT_EQ(inkpane::_DebugSeekSolutionOfEquation(in, out), c.answer);
        for (const char* text : c.said)
            EXPECT_NE(out.str().find(text), std::string::npos) << out.str();
        if (c.answer == 0) {
            EXPECT_EQ(out.str().find("X:"), std::string::npos) << out.str();
        }
    }
}

} // namespace
