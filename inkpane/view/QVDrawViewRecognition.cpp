// The drawing view's side of shape recognition: a recognised shape is drawn
// as an outline of brush stamps with the current brush, on the stroke layers,
// and composed into the canvas like a finished stroke.
#include "inkpane/QVDrawView.h"

#include "inkpane/LPStroke.h"
#include "inkpane/LineProcess.h"

#include <QPointF>

#include <vector>

namespace inkpane {

namespace {

// The bit of shapesMark that switches each kind on; 0 for kinds that are
// never drawn.
int QVDrawViewRecognitionBit(int32_t type)
{
    switch (type) {
    case kShapeLine:
        return 0x1;
    case kShapeTriangle:
        return 0x2;
    case kShapeCircle:
        return 0x4;
    case kShapeEllipse:
        return 0x8;
    case kShapeRectangle:
        return 0x10;
    case kShapeCurve:
        return 0x20;
    case kShapeQuadrangle:
        return 0x40;
    case kShapeArrow:
        return 0x100;
    case kShapeParallelogram:
        return 0x200;
    default:
        return 0;
    }
}

} // namespace

bool QVDrawView::drawShape(const ShapeResult& shape)
{
    const int bit = QVDrawViewRecognitionBit(shape.type);
    if (bit == 0 || (shapesMark() & bit) == 0)
        return false;

    const float scale = recogPointScale();
    const float pen = radius();
    const auto scaled = [scale](ShapePoint p) { return QPointF(double(p.x * scale), double(p.y * scale)); };
    const auto polyline = [&](uint32_t type, const std::vector<ShapePoint>& corners) {
        std::vector<QPointF> points;
        points.reserve(corners.size());
        for (const ShapePoint& p : corners)
            points.push_back(scaled(p));
        return LineProcess::processLineWithType(type, points.data(), pen, points.size());
    };

    const ShapeOutput& out = shape.Output;
    std::vector<LPPoint> stamps;
    switch (shape.type) {
    case kShapeLine:
        stamps = polyline(LineProcess::kClosedPolyline, {out.line.start, out.line.end});
        break;
    case kShapeTriangle:
        stamps = polyline(LineProcess::kClosedPolyline,
                          {out.triangle.points.begin(), out.triangle.points.end()});
        break;
    case kShapeRectangle:
        stamps = polyline(LineProcess::kClosedPolyline,
                          {out.rectangle.points.begin(), out.rectangle.points.end()});
        break;
    case kShapeQuadrangle:
    case kShapeParallelogram:
        stamps = polyline(LineProcess::kClosedPolyline, {out.polygon.points.begin(), out.polygon.points.end()});
        break;
    case kShapeCircle: {
        const float r = float(out.circle.radius) * scale;
        stamps = LineProcess::processEllipsesWithCenter(scaled(out.circle.center), r, r, 0, pen);
        break;
    }
    case kShapeEllipse:
        stamps = LineProcess::processEllipsesWithCenter(scaled(out.ellipse.center), out.ellipse.width * 0.5f * scale,
                                                        out.ellipse.height * 0.5f * scale,
                                                        float(out.ellipse.angle), pen);
        break;
    case kShapeCurve:
        stamps = polyline(LineProcess::kOpenPolyline, out.curve.points);
        break;
    case kShapeArrow:
        stamps = polyline(LineProcess::kSeparateSegments, {out.arrow.tail, out.arrow.tip, out.arrow.tip,
                                                           out.arrow.wing1, out.arrow.tip, out.arrow.wing2});
        break;
    }

    const uint32_t count = uint32_t(stamps.size());
    const bool subLine = needRepeatedlyRender();
    if (subLine) {
        lpSetParaObj(m_subLineParaObj.get());
        if (count > 0)
            m_subLineRenderRect = drawPoints(stamps.data(), count, 2);
    }
    lpSetParaObj(m_lineParaObj.get());

    if (count > 0) {
        const bool smudge = isSmudgeType();
        QRectF dirty = drawPoints(stamps.data(), count, smudge ? 3 : 1);
        if (subLine && !m_subLineRenderRect.isEmpty())
            dirty = dirty.united(m_subLineRenderRect);
        (smudge ? m_smudgeRenderRect : m_lineRenderRect) = dirty;
        m_tempRect = dirty;
        updateImage(true, smudge);
    }
    clearExtenBuffer();
    if (subLine)
        clearSubBuffer();
    return true;
}

void QVDrawView::freeShapeMemory(ShapeResult& shape)
{
    if (shape.type == kShapeCurve)
        shape.Output.curve.points = {};
}

} // namespace inkpane
