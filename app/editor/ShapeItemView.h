#pragma once

#include <QColor>
#include <QPointF>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class QLabel;

namespace engine {
class QVImageSource;
}

namespace Ui {
class ShapeItemView;
}

namespace app {

// One shape (rounded rectangle, oval or line) drawn inside its bounds, with
// handles around it. It never moves or resizes itself: presses and drags on
// its handles go to the owner, which changes the frame and the points.
//
// The points are kept as the shape's own geometry with y growing upward; the
// drawing turns them onto the screen. Main thread only.
class ShapeItemView : public QWidget
{
    Q_OBJECT

public:
    enum ShapeStyle : unsigned { RoundedRectangle = 0, Oval = 1, OvalWithLineHandles = 2, Line = 3 };
    // What a press grabbed: the box handles 0-7, the body, the line handles.
    enum DragType : unsigned {
        LeftTop = 0, LeftCenter, LeftBottom, TopCenter, BottomCenter, RightTop, RightCenter, RightBottom,
        Body = 8, LineTopLeft = 9, LineLeft = 10, LineBottomRight = 11, LineRight = 12,
    };
    static constexpr double kShapeInset = 20;

    // (began, ended, drag type, point in window coordinates)
    using DragHandle = std::function<void(bool began, bool ended, unsigned dragType, QPointF windowPoint)>;
    using SelectHandle = std::function<void(ShapeItemView* view)>;

    explicit ShapeItemView(QWidget* parent = nullptr);
    ~ShapeItemView() override;

    std::shared_ptr<engine::QVImageSource> imageSource() const { return m_imageSource; }
    void setImageSource(std::shared_ptr<engine::QVImageSource> source) { m_imageSource = std::move(source); }

    bool isSelected() const { return m_isSelected; }
    void setIsSelected(bool selected);
    // Hides or shows the eight box handles.
    void hiddenAllBtns(bool hidden);

    unsigned shapeStyle() const { return m_shapeStyle; }
    void setShapeStyle(unsigned style);
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width);
    QColor lineColor() const { return m_lineColor; }
    void setLineColor(const QColor& color);

    // A negative mirror value hides the two side line handles.
    int32_t transformX() const { return m_transformX; }
    void setTransformX(int32_t value);
    int32_t transformY() const { return m_transformY; }
    void setTransformY(int32_t value);

    void setDragHandle(DragHandle handle) { m_dragHandle = std::move(handle); }
    void setSelectHandle(SelectHandle handle) { m_selectHandle = std::move(handle); }

    QPointF beginPoint() const { return m_beginPoint; }
    void setBeginPoint(QPointF point) { m_beginPoint = point; }
    QPointF drawBeginPoint() const { return m_drawBeginPoint; }
    void setDrawBeginPoint(QPointF point) { m_drawBeginPoint = point; }
    QPointF lastPoint() const { return m_lastPoint; }
    void setLastPoint(QPointF point) { m_lastPoint = point; }
    unsigned dragType() const { return m_dragType; }

    QWidget* contendView() const;
    QWidget* lineView() const;
    QWidget* lineContendView() const;
    QLabel* handle(DragType type) const;

    void refreshView() { update(); }
    // The shape alone, without its box handles.
    QImage shapeItemImage();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void layOutHandles();
    unsigned dragTypeAt(QPointF point);
    // A point of the shape's geometry (y up) on the screen (y down).
    QPointF onScreen(QPointF point) const;
    void report(bool began, bool ended, QPointF windowPoint);

    std::unique_ptr<Ui::ShapeItemView> ui;
    std::shared_ptr<engine::QVImageSource> m_imageSource;
    bool m_isSelected = false;
    unsigned m_shapeStyle = RoundedRectangle;
    double m_lineWidth = 2;
    QColor m_lineColor = Qt::yellow;
    int32_t m_transformX = 0;
    int32_t m_transformY = 0;
    DragHandle m_dragHandle;
    SelectHandle m_selectHandle;
    QPointF m_beginPoint;
    QPointF m_drawBeginPoint;
    QPointF m_lastPoint;
    unsigned m_dragType = Body;
};

} // namespace app
