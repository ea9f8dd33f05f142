#pragma once

#include "inkpane/InkpaneExport.h"

#include <array>
#include <cstdint>
#include <vector>

namespace inkpane {

// A stroke point as the shape recognisers see it, in recognition units.
struct ShapePoint
{
    float x = 0;
    float y = 0;

    friend bool operator==(const ShapePoint&, const ShapePoint&) = default;
};

// The shape kinds a recognition can answer.
enum ShapeKind : int32_t {
    kShapeLine = 0,
    kShapeTriangle = 1,
    kShapeRectangle = 2,
    kShapeCircle = 3,
    kShapeEllipse = 4,
    kShapeQuadrangle = 5,
    kShapeCurve = 6,
    kShapeConic = 7,
    kShapeArrow = 8,
    kShapeParallelogram = 9,
    kShapeNone = 10,
};

struct ShapeLine
{
    ShapePoint start;
    ShapePoint end;
};

struct ShapeTriangle
{
    std::array<ShapePoint, 3> points;
};

struct ShapeRectangle
{
    std::array<ShapePoint, 4> points;
    double angle = 0; // the enclosing rectangle's rotation, radians
};

struct ShapeCircle
{
    ShapePoint center;
    int32_t radius = 0;
};

struct ShapeEllipse
{
    float width = 0; // full axis lengths
    float height = 0;
    ShapePoint center;
    double angle = 0; // rotation of the axes, radians
};

// Quadrangles and parallelograms.
struct ShapePolygon
{
    std::array<ShapePoint, 4> points;
};

// A polyline through a stroke's corner points. The points are a value, so a
// result can be copied into the history and dropped without any bookkeeping.
struct ShapeCurve
{
    std::vector<ShapePoint> points;

    int32_t count() const { return int32_t(points.size()); }
};

// A * x^2 + B * x * y + C * y^2 + D * x + E * y + F = 0.
struct ShapeConic
{
    float A = 0, B = 0, C = 0, D = 0, E = 0, F = 0;
};

struct ShapeArrow
{
    ShapePoint tail;
    ShapePoint tip;
    ShapePoint wing1;
    ShapePoint wing2;
};

// Every kind's layout side by side; only the member of the current kind
// means anything. They do not share storage: code that turns one kind into
// another (a rectangle's corners read as a quadrangle's) copies the points.
struct ShapeOutput
{
    ShapeLine line;
    ShapeTriangle triangle;
    ShapeRectangle rectangle;
    ShapeCircle circle;
    ShapeEllipse ellipse;
    ShapePolygon polygon;
    ShapeCurve curve;
    ShapeConic conic;
    ShapeArrow arrow;
};

// What a recognition answers: the shape kind and its layout.
struct ShapeResult
{
    // The kind that means no shape was recognised.
    static constexpr int32_t kNone = kShapeNone;

    int32_t type = kNone;
    ShapeOutput Output;
};

// The strokes of the current cycle of ten recognitions. One for the process,
// shared by every drawing view and used only on the main thread, where
// strokes end one after another.
struct RecognitionHistory
{
    static constexpr int kSlots = 10;

    int32_t numberInput = 0; // slot of the stroke being recognised
    std::array<std::vector<ShapePoint>, kSlots> pointsSave;
    std::array<ShapeResult, kSlots> shapeResult;
    std::array<int32_t, kSlots> result{};
};

INKPANE_EXPORT RecognitionHistory& recognitionHistory();

} // namespace inkpane
