#include "inkpane/EquationSolver.h"

#include "InkpaneLog.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>
#include <vector>

namespace inkpane {

namespace {

constexpr int kEquationSize = 5;

struct EquationSteps
{
    EquationMatrix l{};
    EquationMatrix u{};
    EquationVector y{};
    EquationVector x{};
};

// Doolittle decomposition of the top-left n x n block (L with a unit
// diagonal, no pivoting), then forward and back substitution.
EquationSteps equationSolve(const EquationMatrix& m, const EquationVector& b, int n)
{
    EquationSteps s;
    for (int i = 0; i < n; ++i)
        s.l[i][i] = 1;
    for (int j = 0; j < n; ++j)
        s.u[0][j] = m[0][j];
    for (int k = 0; k + 1 < n; ++k) {
        for (int i = k + 1; i < n; ++i) {
            double sum = 0;
            for (int r = 0; r < k; ++r)
                sum += s.l[i][r] * s.u[r][k];
            s.l[i][k] = (m[i][k] - sum) / s.u[k][k];
        }
        for (int j = k + 1; j < n; ++j) {
            double sum = 0;
            for (int r = 0; r < k + 1; ++r)
                sum += s.l[k + 1][r] * s.u[r][j];
            s.u[k + 1][j] = m[k + 1][j] - sum;
        }
    }
    for (int i = 0; i < n; ++i)
        s.y[i] = gety(s.l, b, s.y, i, n);
    for (int i = n - 1; i >= 0; --i)
        s.x[i] = getx(s.u, s.y, s.x, i, n);
    return s;
}

void equationWriteMatrix(std::ostream& out, const char* name, const EquationMatrix& m, int n)
{
    out << name << ":\n";
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j)
            out << ' ' << m[i][j];
        out << '\n';
    }
}

void equationWriteVector(std::ostream& out, const char* name, const EquationVector& v, int n)
{
    out << name << ':';
    for (int i = 0; i < n; ++i)
        out << ' ' << v[i];
    out << '\n';
}

void equationWriteSteps(std::ostream& out, const EquationSteps& s, int n)
{
    equationWriteMatrix(out, "L", s.l, n);
    equationWriteMatrix(out, "U", s.u, n);
    equationWriteVector(out, "Y", s.y, n);
    equationWriteVector(out, "X", s.x, n);
}

// A x^2 + B x y + C y^2 + D x + E y + F at (x, y), in single precision.
float equationConicValue(const ShapeConic& c, float x, float y)
{
    return c.A * x * x + c.B * x * y + c.C * y * y + c.D * x + c.E * y + c.F;
}

} // namespace

double Fun(int k, const EquationMatrix& m)
{
    if (k < 1)
        return 0;
    if (k == 1)
        return m[0][0];
    double det = 0;
    for (int i = 0; i < k; ++i) {
        EquationMatrix minor{};
        for (int r = 0, row = 0; r < k; ++r) {
            if (r == i)
                continue;
            for (int c = 1; c < k; ++c)
                minor[row][c - 1] = m[r][c];
            ++row;
        }
        det += (i % 2 == 0 ? 1 : -1) * m[i][0] * Fun(k - 1, minor);
    }
    return det;
}

double getmy(const EquationMatrix& m, const EquationVector& y, int i, int n)
{
    float sum = 0;
    for (int j = 0; j < n; ++j) {
        if (j != i)
            sum += m[i][j] * y[j];
    }
    return sum;
}

double getmx(const EquationMatrix& m, const EquationVector& x, int i, int n)
{
    double sum = 0;
    for (int j = i + 1; j < n; ++j)
        sum += m[i][j] * x[j];
    return sum;
}

double gety(const EquationMatrix& l, const EquationVector& b, const EquationVector& y, int i, int n)
{
    return (b[i] - getmy(l, y, i, n)) / l[i][i];
}

double getx(const EquationMatrix& u, const EquationVector& y, const EquationVector& x, int i, int n)
{
    return (y[i] - getmx(u, x, i, n)) / u[i][i];
}

int SeekSolutionOfEquation(const EquationMatrix& m, const EquationVector& b, EquationVector& x)
{
    if (Fun(kEquationSize, m) == 0) {
        qCDebug(lcInkpane) << "Singular matrix: the system has no single solution";
        return 0;
    }
    const EquationSteps steps = equationSolve(m, b, kEquationSize);
    if (lcInkpane().isDebugEnabled()) {
        std::ostringstream text;
        equationWriteMatrix(text, "M", m, kEquationSize);
        equationWriteSteps(text, steps, kEquationSize);
        qCDebug(lcInkpane).noquote() << "Solved a system of five equations\n" << QString::fromStdString(text.str());
    }
    x = steps.x;
    return 1;
}

int _DebugSeekSolutionOfEquation(std::istream& in, std::ostream& out)
{
    int n = 0;
    out << "Number of equations (2 to 5): ";
    while (in >> n && (n < 2 || n > kEquationSize))
        out << "The number must be 2 to 5: ";
    if (!in)
        return 0;

    EquationMatrix m{};
    EquationVector b{};
    out << "The " << n << " x " << n << " matrix, row by row:\n";
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j)
            in >> m[i][j];
    }
    out << "The right-hand side:\n";
    for (int i = 0; i < n; ++i)
        in >> b[i];
    if (!in)
        return 0;

    if (Fun(n, m) == 0) {
        out << "Singular matrix\n";
        return 0;
    }
    equationWriteSteps(out, equationSolve(m, b, n), n);
    return 1;
}

ShapeConic FittingCurve(const ShapePoint* points, int count)
{
    // Least squares for A x^2 + B x y + C y^2 + D x + E y = 1: the normal
    // equations sum u u^T * coefficients = sum u over the monomials
    // u = (x^2, x y, y^2, x, y) of every point.
    EquationMatrix m{};
    EquationVector b{};
    for (int p = 0; p < count; ++p) {
        const double x = points[p].x;
        const double y = points[p].y;
        const EquationVector u{x * x, x * y, y * y, x, y};
        for (int i = 0; i < kEquationSize; ++i) {
            for (int j = 0; j < kEquationSize; ++j)
                m[i][j] += u[i] * u[j];
            b[i] += u[i];
        }
    }

    EquationVector x{};
    SeekSolutionOfEquation(m, b, x);
    return {float(x[0]), float(x[1]), float(x[2]), float(x[3]), float(x[4]), -1};
}

ShapeConic FindCurveEqualtion(const ShapePoint* points, int n, int k)
{
    ShapeConic best{0, 0, 0, 0, 0, -1};
    const int m = k < 1 ? 0 : n / k;
    double bestResidual = 134217727.0;
    std::vector<ShapePoint> sample(size_t(std::max(k, 0)));
    for (int s = 0; s < m; ++s) {
        for (int j = 0; j < k; ++j)
            sample[j] = {points[s + j * m].x / 100, points[s + j * m].y / 100};
        const ShapeConic candidate = FittingCurve(sample.data(), k);
        double residual = 0;
        for (int i = 0; i < n; ++i)
            residual += std::fabs(equationConicValue(candidate, points[i].x / 100, points[i].y / 100));
        qCDebug(lcInkpane) << "Conic candidate" << s << candidate.A << candidate.B << candidate.C << candidate.D
                           << candidate.E << "deviation" << residual;
        if (residual < bestResidual) {
            bestResidual = residual;
            best = candidate;
        }
    }
    return best;
}

ShapeResult RecogniseCurveFoldLine_1(const ShapePoint* points, int n)
{
    const ShapeConic conic = FindCurveEqualtion(points, n, 5);
    ShapeResult result;
    if (conic.A == 0 && conic.B == 0 && conic.C == 0)
        return result;
    result.type = kShapeConic;
    result.Output.conic = conic;
    return result;
}

} // namespace inkpane
