#pragma once

#include <QImage>
#include <QRectF>

#include <memory>

class QPainter;
class QPainterPath;

namespace engine {

// A mask shape of a given size, drawn in opaque black on a transparent ground
// into a picture of that size. Creating one through initWithFrame with a type
// answers the class of that shape:
//   1 RoundMaskView    the largest circle centred in the bounds
//   2 EllipseMaskView  the ellipse inscribed in the bounds
//   3 TriangleView     apex at the middle of the top edge, base along the bottom
//   4 PolygonView      a hexagon fitted into the largest centred square
//   other              QVMaskView itself, which draws nothing
//
// Mask views only ever render into pictures; nothing shows them, so they are
// plain objects holding a frame rather than views in a view tree. Shapes are
// drawn in bounds coordinates with y growing upward. Free of shared state:
// any thread may use its own mask views.
class QVMaskView
{
public:
    // A new mask view of the shape `type` (see above).
    static std::unique_ptr<QVMaskView> initWithFrame(const QRectF& frame, int type);

    explicit QVMaskView(const QRectF& frame);
    virtual ~QVMaskView();

    QRectF frame() const { return m_frame; }
    // The frame's size at the origin.
    QRectF bounds() const { return {QPointF(0, 0), m_frame.size()}; }

    // Draws the shape into `context`, which is set to the bounds' coordinates
    // with y growing upward. The plain mask view draws nothing.
    virtual void drawWithContext(QPainter& context) const;

    // The shape in a picture of the bounds' size rounded to whole pixels;
    // untouched pixels stay transparent. Null for an empty size.
    QImage maskImage() const;

protected:
    // Fills `path` in opaque black, as every shape does.
    static void fillShape(QPainter& context, const QPainterPath& path);

private:
    QRectF m_frame;
};

// The circle of diameter min(width, height), centred in the bounds.
class RoundMaskView : public QVMaskView
{
public:
    using QVMaskView::QVMaskView;
    void drawWithContext(QPainter& context) const override;
};

// The ellipse inscribed in the bounds.
class EllipseMaskView : public QVMaskView
{
public:
    using QVMaskView::QVMaskView;
    void drawWithContext(QPainter& context) const override;
};

// The triangle with corners (w/2, h), (0, 0) and (w, 0).
class TriangleView : public QVMaskView
{
public:
    using QVMaskView::QVMaskView;
    void drawWithContext(QPainter& context) const override;
};

// A six-point polygon in the largest square centred in the bounds, side s:
// one corner at the middle of the square's top and bottom edges each, and two
// on each side edge at a quarter and three quarters of its height, so that
// the shape touches all four sides of the square.
class PolygonView : public QVMaskView
{
public:
    using QVMaskView::QVMaskView;
    void drawWithContext(QPainter& context) const override;
};

} // namespace engine
