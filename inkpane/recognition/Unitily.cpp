#include "inkpane/Unitily.h"

#include "InkpaneLog.h"
#include "inkpane/ShapeAdjust.h"
#include "inkpane/ShapeClassify.h"
#include "inkpane/ShapeMeasures.h"
#include "inkpane/ShapeMultiStroke.h"
#include "inkpane/ShapeNotification.h"
#include "render/utilities/GLError.h"

#include <QVariantList>

#include <cmath>
#include <new>

namespace inkpane {

namespace {

// A line snapped level or plumb is redrawn as evenly spaced points from its
// start to exactly its end, so the stroke kept for the next recognition is
// the line that was drawn.
void UnitilyRespaceLine(std::vector<ShapePoint>& points, const ShapeLine& line)
{
    const size_t m = points.size();
    const ShapePoint start = line.start;
    const ShapePoint end = line.end;
    if (start.y == end.y) {
        const float d = (end.x - start.x) / float(m - 1);
        for (size_t i = 0; i < m; ++i)
            points[i] = {start.x + float(i) * d, start.y};
        points[m - 1].x = end.x;
    } else if (start.x == end.x) {
        const float d = (end.y - start.y) / float(m - 1);
        for (size_t i = 0; i < m; ++i)
            points[i] = {start.x, start.y + float(i) * d};
        points[m - 1].y = end.y;
    }
}

} // namespace

ShapeResult Unitily::recogniseWithPoints(const QList<QPointF>& points)
{
    ShapeResult record;
    if (points.isEmpty())
        return record;

    std::vector<ShapePoint> prepared;
    try {
        std::vector<ShapePoint> input;
        input.reserve(size_t(points.size()));
        for (const QPointF& p : points)
            input.push_back({float(p.x()), float(p.y())});
        prepared = PreprocessPoints(input.data(), int32_t(input.size()));
    } catch (const std::bad_alloc&) {
        LogAllocationFailure(__FILE__, __LINE__);
        return record;
    }
    // A last point at the origin's edge or repeating the one before adds
    // nothing but a zero-length side.
    if (!prepared.empty()) {
        const ShapePoint last = prepared.back();
        const size_t n = prepared.size();
        if (last.x < 0.00001 || last.y < 0.00001 || (n >= 2 && last == prepared[n - 2]))
            prepared.pop_back();
    }

    RecognitionHistory& history = recognitionHistory();
    const int32_t slot = history.numberInput;
    std::vector<ShapePoint>& stored = history.pointsSave[size_t(slot)];
    stored = std::move(prepared);
    const int32_t n = int32_t(stored.size());

    record = RecogniseEleShape_P(stored.data(), n);
    if (record.type == kShapeRectangle) {
        auto& corners = record.Output.rectangle.points;
        corners = AdjusRectangle(corners[0], corners[1], corners[2], corners[3]).points;
    } else if (record.type == kShapeParallelogram) {
        auto& corners = record.Output.polygon.points;
        corners = AdjustParallelogram(corners[0], corners[1], corners[2], corners[3]).points;
    }
    if ((record.type == ShapeResult::kNone || record.type == kShapeLine) && n >= 3)
        record = RecogniseMulStrokes(stored.data(), n, history.result, slot, record);
    history.result[size_t(slot)] = SaveResult(record);

    // The first stroke of a cycle has no predecessor to line up with.
    if (slot >= 1 && record.type == kShapeLine && n >= 4) {
        ShapeLine& line = record.Output.line;
        line = AdjustLine(line.start, line.end);
        UnitilyRespaceLine(stored, line);
    }
    history.shapeResult[size_t(slot)] = record;
    qCDebug(lcInkpane, "Recognised shape kind %d from %d points in slot %d", record.type, n, slot);

    history.numberInput = slot + 1;
    if (history.numberInput == RecognitionHistory::kSlots) {
        for (std::vector<ShapePoint>& saved : history.pointsSave)
            saved = {};
        history.numberInput = 0;
    }
    return record;
}

void Unitily::postShape(const QList<QPointF>& points)
{
    QVariantList list;
    list.reserve(points.size());
    for (const QPointF& p : points)
        list.append(p);
    ShapeNotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kNeedDrawShapeNotification),
                                                               {{QString::fromLatin1(kShapePointsKey), list}});
}

void PostShape(const ShapePoint* points, int32_t n)
{
    QList<QPointF> list;
    for (int32_t i = 0; i < n; ++i)
        list.append(QPointF(points[i].x, points[i].y));
    Unitily::postShape(list);
}

std::vector<ShapePoint> PreprocessPoints(const ShapePoint* points, int32_t n)
{
    if (n <= 0)
        return {};
    const double length = CountLength_P(points, n);
    const int32_t spacing = int32_t(length / n);
    // A long stroke drawn with many close points is thinned first, so that
    // hand tremor does not read as corners.
    if (length > 320 && n >= 75 && spacing <= 17) {
        const std::vector<ShapePoint> thinned = UniformSampling(points, n, spacing);
        return SubjoinPoints(thinned.data(), int32_t(thinned.size()));
    }
    return SubjoinPoints(points, n);
}

std::vector<ShapePoint> UniformSampling(const ShapePoint* points, int32_t n, int32_t spacing)
{
    const int32_t k = spacing > 9 ? spacing - 5 : 9;
    std::vector<ShapePoint> output;
    output.reserve(size_t(n / k + 1));
    for (int32_t i = 0; i < n; i += k)
        output.push_back(points[i]);
    if (n % k != 0)
        output.push_back(points[n - 1]);
    return output;
}

std::vector<ShapePoint> SubjoinPoints(const ShapePoint* points, int32_t n)
{
    if (n <= 0)
        return {};
    if (n < 2)
        return {points[0]};
    // Each segment adds floor(length) / 15 points, however long it is.
    std::vector<ShapePoint> output;
    for (int32_t i = 0; i + 1 < n; ++i) {
        const ShapePoint a = points[i];
        const ShapePoint b = points[i + 1];
        output.push_back(a);
        const float dx = b.x - a.x;
        const float dy = b.y - a.y;
        const int32_t d = int32_t(std::sqrt(double(dx * dx + dy * dy)));
        if (d < 16)
            continue;
        const int32_t t = d / 15;
        for (int32_t j = 1; j <= t; ++j) {
            const float f = float(j) / float(t + 1);
            output.push_back({a.x + f * dx, a.y + f * dy});
        }
    }
    output.push_back(points[n - 1]);
    return output;
}

int32_t SaveResult(const ShapeResult& shape)
{
    switch (shape.type) {
    case kShapeLine:
        return 8;
    case kShapeArrow:
        return 9;
    case kShapeTriangle:
    case kShapeRectangle:
    case kShapeCircle:
    case kShapeEllipse:
    case kShapeQuadrangle:
    case kShapeCurve:
    case kShapeConic:
        return shape.type;
    default:
        return -1;
    }
}

} // namespace inkpane
