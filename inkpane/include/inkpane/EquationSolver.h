#pragma once

#include "inkpane/InkpaneExport.h"
#include "inkpane/ShapeTypes.h"

#include <array>
#include <iosfwd>

// A solver for linear systems of five equations (LU decomposition without
// pivoting) and the conic fitter built on it. Plain functions without state:
// safe on any thread.
namespace inkpane {

// Row-major; smaller systems use the top-left block.
using EquationMatrix = std::array<std::array<double, 5>, 5>;
using EquationVector = std::array<double, 5>;

// Solves m * x = b. Answers 1, or 0 when the determinant of `m` is exactly 0,
// and then leaves `x` as it was. A leading pivot of 0 in a matrix that is not
// singular gives infinite or undefined values.
INKPANE_EXPORT int SeekSolutionOfEquation(const EquationMatrix& m, const EquationVector& b, EquationVector& x);

// The determinant of the top-left k x k block of `m` by cofactor expansion
// along the first column; 0 for k below 1.
INKPANE_EXPORT double Fun(int k, const EquationMatrix& m);

// One forward substitution step with the unit lower triangle `l`: y(i) for a
// system of size `n`, from the y(j) already known.
INKPANE_EXPORT double gety(const EquationMatrix& l, const EquationVector& b, const EquationVector& y, int i, int n);

// One back substitution step with the upper triangle `u`: x(i) from the x(j)
// of the rows below.
INKPANE_EXPORT double getx(const EquationMatrix& u, const EquationVector& y, const EquationVector& x, int i, int n);

// The sum of m(i, j) * y(j) over every column j but i, accumulated in single
// precision.
INKPANE_EXPORT double getmy(const EquationMatrix& m, const EquationVector& y, int i, int n);

// The sum of m(i, j) * x(j) over the columns j right of i.
INKPANE_EXPORT double getmx(const EquationMatrix& m, const EquationVector& x, int i, int n);

// A console demonstration of the solver: asks on `out` for the size of a
// system (again until it is 2 to 5), reads the matrix row by row and the
// right-hand side from `in`, and writes L, U, Y and X. Answers 1 when solved,
// 0 for a singular matrix or when `in` runs out.
INKPANE_EXPORT int _DebugSeekSolutionOfEquation(std::istream& in, std::ostream& out);

// The conic A x^2 + B x y + C y^2 + D x + E y - 1 = 0 fitted to `count` points
// by least squares; five points of a conic that misses the origin give it
// exactly. A singular system (fewer than five points, or points that admit
// more than one such conic) gives (0, 0, 0, 0, 0, -1).
INKPANE_EXPORT ShapeConic FittingCurve(const ShapePoint* points, int count);

// The best of the conics fitted to samples of `k` points spread over the
// stroke, each scaled down by 100: the one whose summed deviation over all
// points is smallest. (0, 0, 0, 0, 0, -1) when there are fewer than `k` points.
INKPANE_EXPORT ShapeConic FindCurveEqualtion(const ShapePoint* points, int n, int k);

// The stroke as a conic (kind kShapeConic) from samples of five points, or
// kind kShapeNone when the fit has no second-degree term.
INKPANE_EXPORT ShapeResult RecogniseCurveFoldLine_1(const ShapePoint* points, int n);

} // namespace inkpane
